// The text of a setup file: a JSON object of strings, so that every number
// keeps the digits it was typed with (a JSON number would be read as a double).

#include "setup/setup.h"

#include "text/numbertext.h"
#include "text/parameters.h"
#include "setup/setupkeys.h"
#include "start/startstate.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>

#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace soliton {

namespace {

// The separator CheckFieldText passes to ReadChainParams, so a setup file's numbers are always
// read with a point.
constexpr char DecimalPoint = '.';

QString ToQString(std::string_view text)
{
    // fromUtf8 is given the view's size, so the text needs no terminating NUL.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Quote(std::string_view key)
{
    // Nothing is escaped: every caller quotes the program's own keys, names and starting texts,
    // while texts taken from a file or a Setup go through JsonString.
    return "\"" + std::string(key) + "\"";
}

// A text as a JSON string, quotes and escapes included, written by Qt's own
// serialiser.
std::string JsonString(const std::string& text)
{
    // Qt only serialises whole documents, so the text goes in as the one element of an array;
    // compact output gives ["..."] with no blanks, and mid drops the first and last byte, the
    // brackets. For the text a"b the array is ["a\"b"] and the result "a\"b".
    const QByteArray list = QJsonDocument(QJsonArray{ToQString(text)}).toJson(QJsonDocument::Compact);
    return list.mid(1, list.size() - 2).toStdString();
}

// What kind of JSON value a member holds, as the messages name it.
std::string Kind(const QJsonValue& value)
{
    // A Bool names its own value, so a refusal reads "not true" rather than "not a boolean";
    // Undefined, a member that is absent, falls to "nothing".
    switch (value.type()) {
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Double:
        return "a number";
    case QJsonValue::String:
        return "a text";
    case QJsonValue::Array:
        return "a list";
    case QJsonValue::Object:
        return "an object";
    case QJsonValue::Undefined:
        break;
    }
    return "nothing";
}

// Converts text as Reset converts the field's text, among the starting texts of
// the other fields, so that a refusal names the key as well as the field.
void CheckFieldText(std::size_t field, const std::string& text)
{
    // Every other field keeps its starting text, so only this field's text differs from the
    // starting set; field must be below ParameterFields.size(), as texts[field] is not
    // range-checked.
    std::vector<std::string> texts;
    for (const ParameterField& other : ParameterFields)
        texts.push_back(other.DefaultText);
    texts[field] = text;
    try {
        ReadChainParams(texts, false, DecimalPoint);
    } catch (const ConversionError& e) {
        // ConversionError carries only the field's reading; the key is put in front, as in
        // "\"key\": ...".
        throw SetupError(Quote(FieldKey(field)) + ": " + e.what());
    }
}

QJsonObject ParseObject(std::string_view text)
{
    // The size is checked before anything is parsed, so an oversized text is never handed to Qt.
    if (text.size() > MaxSetupFileSize)
        throw SetupError("it has " + std::to_string(text.size()) + " bytes, more than the " +
                         std::to_string(MaxSetupFileSize) + " a setup may have");
    // A text of only blanks would also fail to parse as JSON, but it gets its own message here.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw SetupError("it is empty, not a Soliton setup");
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error);
    // offset is the byte in text at which Qt stopped.
    if (error.error != QJsonParseError::NoError)
        throw SetupError("it is not a Soliton setup: not JSON (" + error.errorString().toStdString() + " at byte " +
                         std::to_string(error.offset) + ")");
    if (!document.isObject())
        throw SetupError("it is not a Soliton setup: JSON, but not an object of named members");
    const QJsonObject object = document.object();
    const QJsonValue format = object.value(ToQString(FormatKey));
    // toString gives an empty string for a member that is absent or not a string, so a missing
    // format, a wrong name and a format given as a number all fail this one comparison.
    if (format.toString() != ToQString(FormatName))
        throw SetupError("it is not a Soliton setup: it lacks " + Quote(FormatKey) + ": " + Quote(FormatName));
    return object;
}

// Refuses a version that is not a whole number from 1, and one newer than this
// program reads: its keys may mean what this program cannot know.
void CheckVersion(const QJsonObject& object)
{
    // A JSON number, unlike the other members; the version is written with std::to_string in
    // FormatSetup.
    const QJsonValue value = object.value(ToQString(VersionKey));
    if (value.isUndefined())
        throw SetupError("it lacks the format version, " + Quote(VersionKey));
    const double version = value.toDouble();
    // isDouble refuses a text such as "2"; version >= 1 refuses 0 and below; the floor test
    // refuses 1.5. A version of 2.0 passes as 2.
    if (!value.isDouble() || !(version >= 1) || std::floor(version) != version)
        throw SetupError(Quote(VersionKey) + " must be a whole number from 1, not " +
                         (value.isDouble() ? QString::number(version, 'g', 15).toStdString() : Kind(value)));
    // Checked after the whole-number test, so a message of a newer version always names a whole
    // number.
    if (version > SetupFormatVersion)
        throw SetupError("it has format version " + QString::number(version, 'g', 15).toStdString() +
                         ", written by a newer Soliton; this one reads versions up to " +
                         std::to_string(SetupFormatVersion));
}

void CheckKeysKnown(const QJsonObject& object)
{
    // Each member's key must be one of the fixed keys or some field's key; an empty object passes,
    // and any missing key is found later by FieldText.
    for (auto member = object.begin(); member != object.end(); ++member) {
        const QString key = member.key();
        bool known = key == ToQString(FormatKey) || key == ToQString(VersionKey) || key == ToQString(MaxAngleModeKey) ||
                     key == ToQString(PrecisionKey) || key == ToQString(SpeedKey) ||
                     key == ToQString(IntegratorKey) || key == ToQString(DriveKey) || key == ToQString(EndsKey) ||
                     key == ToQString(StartsKey);
        // The loop stops at the first field whose key matches, or at once if a fixed key matched.
        for (std::size_t field = 0; field < ParameterFields.size() && !known; ++field)
            known = key == ToQString(FieldKey(field));
        if (!known)
            throw SetupError("it has the unknown key " + JsonString(key.toStdString()));
    }
}

// The text is kept exactly as typed once it converts, so a number keeps its digits rather than
// passing through a double.
std::string FieldText(const QJsonObject& object, std::size_t field)
{
    const std::string_view key = FieldKey(field);
    const QJsonValue value = object.value(ToQString(key));
    // A field has no default here: every field's key must be present.
    if (value.isUndefined())
        throw SetupError("it lacks the key " + Quote(key) + " (" + ParameterFields[field].Label + ")");
    if (!value.isString())
        throw SetupError(Quote(key) + " must be a text in quotes such as " + Quote(ParameterFields[field].DefaultText) +
                         ", not " + Kind(value));
    std::string text = value.toString().toStdString();
    CheckFieldText(field, text);
    return text;
}

// Only a JSON true or false is taken; the text "true" or the number 1 is refused.
bool MaxAngleMode(const QJsonObject& object)
{
    const QJsonValue value = object.value(ToQString(MaxAngleModeKey));
    if (value.isUndefined())
        return false;
    if (!value.isBool())
        throw SetupError(Quote(MaxAngleModeKey) + " must be true or false, not " + Kind(value));
    return value.toBool();
}

Precision PrecisionOf(const QJsonObject& object)
{
    const QJsonValue value = object.value(ToQString(PrecisionKey));
    if (value.isUndefined())
        return Precision::Extended;
    // Built once, used for both kinds of refusal: a value of the wrong JSON kind, and a text that
    // ParsePrecision does not know.
    const std::string refusal = Quote(PrecisionKey) + " must be " + Quote(PrecisionName(Precision::Extended)) +
                                " or " + Quote(PrecisionName(Precision::Double)) + ", not ";
    if (!value.isString())
        throw SetupError(refusal + Kind(value));
    try {
        return ParsePrecision(value.toString().toStdString());
    } catch (const std::invalid_argument&) {
        // ParsePrecision signals an unknown name with std::invalid_argument, which this turns into
        // a SetupError with the text escaped.
        throw SetupError(refusal + JsonString(value.toString().toStdString()));
    }
}

// The speeds a file may name, as a refusal lists them: "0.1", "0.3", ... or "10".
std::string SpeedChoices()
{
    std::string choices;
    for (std::size_t i = 0; i < AnimationSpeeds.size(); ++i)
        choices += (i == 0 ? "" : i + 1 == AnimationSpeeds.size() ? " or " : ", ") + Quote(SpeedText(i));
    return choices;
}

std::size_t SpeedOf(const QJsonObject& object)
{
    const QJsonValue value = object.value(ToQString(SpeedKey));
    if (value.isUndefined())
        return DefaultSpeedIndex;
    // Built before the value is looked at, since both refusals below use it.
    const std::string refusal = Quote(SpeedKey) + " must be one of the speeds " + SpeedChoices() + ", not ";
    if (!value.isString())
        throw SetupError(refusal + Kind(value));
    const std::string text = value.toString().toStdString();
    // Matched as text against each SpeedText, so "0.30" or "1.0" is refused although it names the
    // same factor as "0.3" or "1".
    for (std::size_t i = 0; i < AnimationSpeeds.size(); ++i)
        if (text == SpeedText(i))
            return i;
    // Reached only when no speed's text matched; the text is escaped in the message.
    throw SetupError(refusal + JsonString(text));
}

// The value of the member key, one of the names choices, parsed by parse; the
// first choice if absent.
template <typename Choice, std::size_t Count>
Choice ChoiceOf(const QJsonObject& object, std::string_view key, const std::array<Choice, Count>& choices,
                const char* (*name)(Choice), Choice (*parse)(std::string_view))
{
    // Absence gives the first choice, so the order of the array a caller passes decides the
    // default.
    const QJsonValue value = object.value(ToQString(key));
    if (value.isUndefined())
        return choices.front();
    std::string refusal = Quote(key) + " must be ";
    // The same separator rule as SpeedChoices: none before the first, " or " before the last, ", "
    // between.
    for (std::size_t i = 0; i < Count; ++i)
        refusal += (i == 0 ? "" : i + 1 == Count ? " or " : ", ") + Quote(name(choices[i]));
    refusal += ", not ";
    if (!value.isString())
        throw SetupError(refusal + Kind(value));
    try {
        // Acceptance rests on parse alone; choices only give the default and the names in the
        // message.
        return parse(value.toString().toStdString());
    } catch (const std::invalid_argument&) {
        throw SetupError(refusal + JsonString(value.toString().toStdString()));
    }
}

Scheme SchemeOf(const QJsonObject& object)
{
    Scheme scheme;
    // Classic and Held come first in their arrays, so they are what a file without these keys
    // gets.
    scheme.Method = ChoiceOf(object, IntegratorKey,
                             std::array{Integrator::Classic, Integrator::Rkn4, Integrator::Symplectic},
                             IntegratorName, ParseIntegrator);
    scheme.DriveMode = ChoiceOf(object, DriveKey, std::array{Drive::Held, Drive::Exact}, DriveName, ParseDrive);
    return scheme;
}

Ends EndsOf(const QJsonObject& object)
{
    const QJsonValue value = object.value(ToQString(EndsKey));
    if (value.isUndefined())
        return DefaultEnds;
    std::string refusal = Quote(EndsKey) + " must be ";
    // The separator is picked by the element's address within EveryEnds: none for the first, " or
    // " for the last, ", " for the rest.
    for (const Ends& ends : EveryEnds)
        refusal += (&ends == EveryEnds ? "" : &ends == std::end(EveryEnds) - 1 ? " or " : ", ") + Quote(EndsName(ends));
    refusal += ", not ";
    if (!value.isString())
        throw SetupError(refusal + Kind(value));
    try {
        return ParseEnds(value.toString().toStdString());
    } catch (const std::invalid_argument&) {
        throw SetupError(refusal + JsonString(value.toString().toStdString()));
    }
}

// A start's text, "name=value": its name one of the starts', its value
// read as the start reads it (a profile's file only when the setup is run).
void CheckStartText(const std::string& text, std::size_t item)
{
    // item counts from 1, as a reader counts the list; the text is escaped with JsonString so the
    // message stays readable whatever it holds.
    const std::string where = Quote(StartsKey) + " item " + std::to_string(item) + ", " + JsonString(text) + ": ";
    // Only the first '=' splits, so a value may hold further '=' signs.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        throw SetupError(where + "write the start as name=value, such as \"breather=10.9:4.7:0\"");
    const std::string name = text.substr(0, equals);
    const std::string value = text.substr(equals + 1);
    // A profile is only checked for a non-empty file name here; every other name and its value go
    // to ParseStart.
    if (name == "profile") {
        if (value.empty())
            throw SetupError(where + "give the profile's file");
        return;
    }
    try {
        ParseStart(name, value);
    } catch (const std::invalid_argument& e) {
        // ParseStart reports an unknown name or a value it cannot read as std::invalid_argument;
        // its message follows the item's position and text.
        throw SetupError(where + e.what());
    }
}

std::vector<std::string> StartsOf(const QJsonObject& object)
{
    const QJsonValue value = object.value(ToQString(StartsKey));
    // No starts is a valid setup: the member is optional.
    if (value.isUndefined())
        return {};
    if (!value.isArray())
        throw SetupError(Quote(StartsKey) + " must be a list of texts such as [\"breather=10.9:4.7:0\"], not " +
                         Kind(value));
    std::vector<std::string> starts;
    // An item is pushed before it is checked, so starts.size() is its 1-based position; the first
    // bad item throws, so later ones are never looked at.
    for (const QJsonValue item : value.toArray()) {
        if (!item.isString())
            throw SetupError(Quote(StartsKey) + " item " + std::to_string(starts.size() + 1) +
                             " must be a text, not " + Kind(item));
        starts.push_back(item.toString().toStdString());
        CheckStartText(starts.back(), starts.size());
    }
    return starts;
}

} // namespace

Setup ParseSetup(std::string_view text)
{
    // Size, JSON form and the format marker are checked before anything else, so a file of some
    // other kind is refused before any of its keys are read.
    const QJsonObject object = ParseObject(text);
    // The version is checked before the keys, so a file from a newer program reports its version
    // rather than a key this program does not know.
    CheckVersion(object);
    CheckKeysKnown(object);
    Setup setup;
    // Each field is converted as it is read, so the first field that does not convert stops the
    // parse with its key named.
    for (std::size_t field = 0; field < setup.Texts.size(); ++field)
        setup.Texts[field] = FieldText(object, field);
    setup.UseMaxAngle = MaxAngleMode(object);
    setup.Precision = PrecisionOf(object);
    setup.Speed = SpeedOf(object);
    setup.Method = SchemeOf(object);
    setup.Ends = EndsOf(object);
    setup.Starts = StartsOf(object);
    // Every member is read and checked before the Setup is returned; each step throws SetupError
    // at the first fault.
    return setup;
}

std::string FormatSetup(const Setup& setup)
{
    // Written by hand, one member per line in a fixed order, so equal setups give equal text; the
    // last member, starts, has no comma after it.
    std::string text = "{\n";
    text += "    " + Quote(FormatKey) + ": " + Quote(FormatName) + ",\n";
    // A JSON number, as CheckVersion requires.
    text += "    " + Quote(VersionKey) + ": " + std::to_string(SetupFormatVersion) + ",\n";
    for (std::size_t field = 0; field < setup.Texts.size(); ++field) {
        // Each text is checked as ParseSetup would check it, so FormatSetup throws SetupError
        // rather than write a field text that could not be read back.
        CheckFieldText(field, setup.Texts[field]);
        // JsonString escapes the text, as it may hold any characters.
        text += "    " + Quote(FieldKey(field)) + ": " + JsonString(setup.Texts[field]) + ",\n";
    }
    text += "    " + Quote(MaxAngleModeKey) + ": " + (setup.UseMaxAngle ? "true" : "false") + ",\n";
    text += "    " + Quote(PrecisionKey) + ": " + Quote(PrecisionName(setup.Precision)) + ",\n";
    // SpeedText reads AnimationSpeeds with at(), so a speed index past the end throws
    // std::out_of_range.
    text += "    " + Quote(SpeedKey) + ": " + Quote(SpeedText(setup.Speed)) + ",\n";
    text += "    " + Quote(IntegratorKey) + ": " + Quote(IntegratorName(setup.Method.Method)) + ",\n";
    text += "    " + Quote(DriveKey) + ": " + Quote(DriveName(setup.Method.DriveMode)) + ",\n";
    text += "    " + Quote(EndsKey) + ": " + Quote(EndsName(setup.Ends)) + ",\n";
    text += "    " + Quote(StartsKey) + ": [";
    for (std::size_t i = 0; i < setup.Starts.size(); ++i) {
        // Numbered from 1 as StartsOf numbers items, so a refusal names the same position either
        // way.
        CheckStartText(setup.Starts[i], i + 1);
        text += (i > 0 ? ", " : "") + JsonString(setup.Starts[i]);
    }
    text += "]\n";
    text += "}\n";
    return text;
}

} // namespace soliton
