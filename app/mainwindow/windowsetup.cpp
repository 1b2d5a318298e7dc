/*
 * Converts between the window's parameter fields and a Setup. Texts are stored with '.' and shown
 * with the locale's separator. FieldOf finds a field by the Control name at index i of
 * ParameterFields, the same index as Setup::Texts, so all four functions walk the fields in that
 * order.
 */
#include "mainwindow/windowsetup.h"

#include "form/decimalseparator.h"
#include "text/parameters.h"
#include "form/chainform.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace soliton {

namespace {

constexpr char DecimalPoint = '.';

QLineEdit* FieldOf(const ChainForm& form, std::size_t i)
{
    return form.findChild<QLineEdit*>(QString::fromLatin1(ParameterFields[i].Control));
}

} // namespace

Setup SetupOfWindow(const ChainForm& form)
{
    Setup setup;
    // Texts are copied as typed, before any check, so the separator is replaced only after they
    // convert.
    for (std::size_t i = 0; i < ParameterFields.size(); ++i)
        setup.Texts[i] = FieldOf(form, i)->text().toStdString();
    setup.UseMaxAngle = form.CheckBox1->isChecked();
    setup.Precision = form.ChosenPrecision();
    setup.Speed = form.Speed();
    setup.Method = form.ChosenScheme();
    setup.Ends = form.ChosenEnds();
    // Each start is stored as "name=text", which StartsOfSetup splits at the first '='.
    for (const StartState& start : form.ChosenStarts())
        setup.Starts.push_back(std::string(StartName(start)) + "=" + StartText(start));

    // Once every text converts with the locale's separator, that separator is
    // the only one in it, and a point in its place reads the same.
    const char separator = DecimalSeparator();
    // Called only for its throw; the parameters it reads are discarded.
    ReadChainParams(setup.Texts, setup.UseMaxAngle, separator);
    for (std::string& text : setup.Texts)
        std::replace(text.begin(), text.end(), separator, DecimalPoint);
    return setup;
}

void ShowSetup(ChainForm& form, const Setup& setup)
{
    const char separator = DecimalSeparator();
    for (std::size_t i = 0; i < ParameterFields.size(); ++i) {
        std::string text = setup.Texts[i];
        // The reverse of SetupOfWindow: "0.25" is shown as "0,25" under a ',' locale.
        std::replace(text.begin(), text.end(), DecimalPoint, separator);
        FieldOf(form, i)->setText(QString::fromStdString(text));
    }
    form.CheckBox1->setChecked(setup.UseMaxAngle);
}

std::vector<StartState> StartsOfSetup(const Setup& setup)
{
    std::vector<StartState> starts;
    for (const std::string& text : setup.Starts) {
        const std::size_t equals = text.find('=');
        try {
            starts.push_back(ParseStart(text.substr(0, equals), text.substr(equals + 1)));
        } catch (const std::invalid_argument& e) {
            // The stored text is put in front of the message, so the user sees which start failed.
            throw std::invalid_argument("The setup's start " + text + ": " + e.what());
        }
    }
    return starts;
}

void ShowParams(ChainForm& form, const ChainParams& params)
{
    Setup setup;
    for (std::size_t i = 0; i < ParameterFields.size(); ++i) {
        const ParameterField& field = ParameterFields[i];
        // A field with no Member holds the row's Count, written as a whole number.
        if (!field.Member) {
            setup.Texts[i] = std::to_string(params.Count);
            continue;
        }
        char text[64];
        // to_chars with no format writes the shortest text that reads back as the same value,
        // always with '.', whatever the locale; for example, 0.1 gives "0.1".
        const std::to_chars_result written = std::to_chars(text, text + sizeof text, params.*field.Member);
        setup.Texts[i].assign(text, written.ptr);
    }
    setup.UseMaxAngle = params.UseMaxAngle;
    // The texts use '.' here; ShowSetup puts in the locale's separator.
    ShowSetup(form, setup);
}

} // namespace soliton
