/*
 * Saves the window's choices (precision, speed, integrator, drive, ends, readouts, follow-kink,
 * presentation screen) to QSettings as text, and reads them back with a check on each. A value
 * that fails its parser is reported on the error stream, removed from the settings and replaced by
 * its default, while an absent key simply keeps the default. CheckSettingsFile clears a settings
 * file that QSettings or HoldsText rejects. SaveSession also writes the window's setup to
 * last-session.json in the application's data folder, and RestoreSession offers that file as Last
 * session when it exists.
 */
#include "mainwindow/session.h"

#include "mainwindow/mainwindow.h"
#include "mainwindow/menus.h"
#include "mainwindow/recentsetups.h"
#include "mainwindow/windowsetup.h"
#include "model/scheme.h"
#include "setup/setup.h"
#include "form/chainform.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace soliton {

namespace {

const QString PrecisionKey = QStringLiteral("Session/Precision");
const QString SpeedKey = QStringLiteral("Session/Speed");
const QString IntegratorKey = QStringLiteral("Session/Integrator");
const QString DriveKey = QStringLiteral("Session/Drive");
const QString EndsKey = QStringLiteral("Session/Ends");
const QString ReadoutsKey = QStringLiteral("Recording/Readouts");
const QString FollowKey = QStringLiteral("Presentation/FollowKink");
const QString ScreenKey = QStringLiteral("Presentation/Screen");
const QString AnalysisKey = QStringLiteral("Analysis/Geometry");

// A value kept under key that this program cannot take (out of range,
// unknown, or written by a newer program): named on error, removed from the
// settings so that it is never written back, and its default used.
void Refuse(QSettings& settings, const QString& key, const char* defaultName, std::ostream& error)
{
    error << ProgramName << ": the settings file '" << settings.fileName().toStdString() << "' holds "
          << key.toStdString() << '=' << settings.value(key).toString().toStdString() << ", which is not one of its "
          << "choices; " << defaultName << " applies\n";
    settings.remove(key);
}

// The name kept under key, parsed by parse; nothing where the key is absent,
// and the refused value named (Refuse) where parse throws.
template <typename Parse>
auto NameKept(QSettings& settings, const QString& key, Parse parse, const char* defaultName, std::ostream& error)
    -> std::optional<decltype(parse(std::string()))>
{
    // A missing key is not an error, so it gives nothing and prints no message.
    if (!settings.contains(key))
        return std::nullopt;
    try {
        // Only std::invalid_argument counts as a refusal; any other exception from parse
        // propagates.
        return parse(settings.value(key).toString().toStdString());
    } catch (const std::invalid_argument&) {
        Refuse(settings, key, defaultName, error);
        return std::nullopt;
    }
}

Precision ParsePrecisionName(const std::string& name)
{
    if (name == "double")
        return Precision::Double;
    if (name == "extended")
        return Precision::Extended;
    throw std::invalid_argument("no precision " + name);
}

std::size_t ParseSpeedIndex(const std::string& text)
{
    bool read = false;
    // Text that is not an unsigned number fails to read, and an index of AnimationSpeeds.size() or
    // more is refused.
    const qulonglong index = QString::fromStdString(text).toULongLong(&read);
    if (!read || index >= AnimationSpeeds.size())
        throw std::invalid_argument("no speed " + text);
    return static_cast<std::size_t>(index);
}

bool ParseSwitch(const std::string& text)
{
    // Only the exact lowercase texts pass; "1" or "True" is refused.
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    throw std::invalid_argument("no switch " + text);
}

// Whether the settings file at path holds text: a file of random bytes reads
// as keys of its own without an error from QSettings.
bool HoldsText(const QString& path)
{
    QFile file(path);
    // A file that does not exist yet holds nothing to refuse.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // A NUL byte marks the file as binary.
    if (bytes.contains('\0'))
        return false;
    // Bytes that are not valid UTF-8 set the decoder's error flag.
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    return !decode.hasError();
}

} // namespace

QString LastSessionPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("last-session.json"));
}

void CheckSettingsFile(std::ostream& error)
{
    QSettings settings;
    // The file is accepted only when QSettings reports no error and the file passes HoldsText.
    if (settings.status() == QSettings::NoError && HoldsText(settings.fileName()))
        return;
    error << ProgramName << ": the settings file '" << settings.fileName().toStdString()
          << "' cannot be read; it is ignored, and the starting choices apply\n";
    // Dropping every key makes later reads find nothing, so the defaults apply.
    settings.clear();
}

void RestoreSession(MainWindow& window, std::ostream& error)
{
    QSettings settings;
    // The comparison is false for an empty optional, so only a stored "double" leads to a call;
    // otherwise the window keeps its current precision.
    if (NameKept(settings, PrecisionKey, ParsePrecisionName, "the extended precision", error) == Precision::Double)
        window.ChoosePrecision(Precision::Double);
    if (const auto speed = NameKept(settings, SpeedKey, ParseSpeedIndex, "the speed 0.3 x", error))
        window.Form->SetSpeed(*speed);
    // Fields with no valid stored value keep the defaults of a fresh Scheme, and ChooseScheme runs
    // even when no key is stored.
    Scheme scheme;
    if (const auto method = NameKept(settings, IntegratorKey, ParseIntegrator, "the classic integrator", error))
        scheme.Method = *method;
    if (const auto drive = NameKept(settings, DriveKey, ParseDrive, "the held drive", error))
        scheme.DriveMode = *drive;
    window.ChooseScheme(scheme);
    window.ChooseEnds(NameKept(settings, EndsKey, ParseEnds, "the driven-free ends", error).value_or(DefaultEnds));
    window.Actions.RecordReadouts->setChecked(
        NameKept(settings, ReadoutsKey, ParseSwitch, "no readouts in the recording", error).value_or(false));
    window.Actions.FollowKink->setChecked(
        NameKept(settings, FollowKey, ParseSwitch, "the whole row in the presentation", error).value_or(false));
    // An absent key gives an empty string.
    window.PresentationScreen = settings.value(ScreenKey).toString();
    if (QFileInfo::exists(LastSessionPath()))
        window.Recent->SetLastSession(LastSessionPath());
}

void SaveSession(MainWindow& window, std::ostream& error)
{
    QSettings settings;
    // Each choice is stored under the name its parser reads back.
    settings.setValue(PrecisionKey, window.Form->ChosenPrecision() == Precision::Double ? QStringLiteral("double")
                                                                                      : QStringLiteral("extended"));
    settings.setValue(SpeedKey, static_cast<qulonglong>(window.Form->Speed()));
    settings.setValue(IntegratorKey, QString::fromLatin1(IntegratorName(window.Form->ChosenScheme().Method)));
    settings.setValue(DriveKey, QString::fromLatin1(DriveName(window.Form->ChosenScheme().DriveMode)));
    settings.setValue(EndsKey, QString::fromStdString(EndsName(window.Form->ChosenEnds())));
    settings.setValue(ReadoutsKey, window.Actions.RecordReadouts->isChecked());
    settings.setValue(FollowKey, window.Actions.FollowKink->isChecked());
    settings.setValue(ScreenKey, window.PresentationScreen);
    // The analysis window is found by its objectName among the form's direct children; its place
    // is saved only if it exists.
    if (const auto* analysis = window.Form->findChild<QWidget*>(QStringLiteral("AnalysisWindow"),
                                                                 Qt::FindDirectChildrenOnly))
        SaveAnalysisPlace(*analysis);
    Setup setup;
    // If the fields do not form a setup, nothing is written, no message is printed, and any
    // earlier last-session file stays.
    try {
        setup = SetupOfWindow(*window.Form);
    } catch (const std::exception&) {
        return;
    }
    try {
        // mkpath creates the application's data folder on the first save.
        QDir().mkpath(QFileInfo(LastSessionPath()).path());
        WriteSetupFile(LastSessionPath().toStdString(), setup);
    } catch (const std::exception& failure) {
        // A failed write is reported but does not stop the program from closing.
        error << ProgramName << ": the last session's setup is not kept: " << failure.what() << '\n';
    }
}

void RestoreAnalysisPlace(QWidget& analysis, const QWidget& main)
{
    // restoreGeometry fails when nothing valid is stored, as on the first run, and only then is
    // the window placed here.
    if (analysis.restoreGeometry(QSettings().value(AnalysisKey).toByteArray()))
        return;
    // Beside the main window where the screen has room, else where it was.
    const QRect frame = main.frameGeometry();
    const QRect screen = main.screen() ? main.screen()->availableGeometry() : QRect();
    // For example, with the frame's right edge at 1000, a width of 600 and a screen ending at
    // 1919, the window moves to x = 1008 at the frame's top.
    if (screen.isValid() && frame.right() + 8 + analysis.width() <= screen.right())
        analysis.move(frame.right() + 8, frame.top());
}

void SaveAnalysisPlace(const QWidget& analysis)
{
    // The geometry is stored as Qt's own byte encoding, which restoreGeometry reads back.
    QSettings().setValue(AnalysisKey, analysis.saveGeometry());
}

} // namespace soliton
