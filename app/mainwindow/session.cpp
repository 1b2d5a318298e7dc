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
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <stdexcept>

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

// The scheme kept in settings, the reference where a name is absent or
// unknown (a settings file edited by hand, or written by a newer program).
Scheme SchemeKept(const QSettings& settings)
{
    Scheme scheme;
    try {
        scheme.Method = ParseIntegrator(
            settings.value(IntegratorKey, QString::fromLatin1(IntegratorName(scheme.Method))).toString().toStdString());
    } catch (const std::invalid_argument&) {
    }
    try {
        scheme.DriveMode =
            ParseDrive(settings.value(DriveKey, QString::fromLatin1(DriveName(scheme.DriveMode))).toString().toStdString());
    } catch (const std::invalid_argument&) {
    }
    return scheme;
}

// The ends kept in settings, the reference where the name is absent or
// unknown.
Ends EndsKept(const QSettings& settings)
{
    try {
        return ParseEnds(settings.value(EndsKey, QString::fromStdString(EndsName(DefaultEnds))).toString().toStdString());
    } catch (const std::invalid_argument&) {
        return DefaultEnds;
    }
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
    if (settings.status() == QSettings::NoError)
        return;
    error << ProgramName << ": the settings file '" << settings.fileName().toStdString()
          << "' cannot be read; it is ignored, and the starting choices apply\n";
    settings.clear();
}

void RestoreSession(MainWindow& window)
{
    const QSettings settings;
    const QString precision = settings.value(PrecisionKey).toString();
    if (precision == QStringLiteral("double"))
        window.ChoosePrecision(Precision::Double);
    bool read = false;
    const qulonglong speed = settings.value(SpeedKey).toULongLong(&read);
    if (read && speed < AnimationSpeeds.size())
        window.Form->SetSpeed(static_cast<std::size_t>(speed));
    window.ChooseScheme(SchemeKept(settings));
    window.ChooseEnds(EndsKept(settings));
    window.Actions.RecordReadouts->setChecked(settings.value(ReadoutsKey, false).toBool());
    window.Actions.FollowKink->setChecked(settings.value(FollowKey, false).toBool());
    window.PresentationScreen = settings.value(ScreenKey).toString();
    if (QFileInfo::exists(LastSessionPath()))
        window.Recent->SetLastSession(LastSessionPath());
}

void SaveSession(MainWindow& window, std::ostream& error)
{
    QSettings settings;
    settings.setValue(PrecisionKey, window.Form->ChosenPrecision() == Precision::Double ? QStringLiteral("double")
                                                                                      : QStringLiteral("extended"));
    settings.setValue(SpeedKey, static_cast<qulonglong>(window.Form->Speed()));
    settings.setValue(IntegratorKey, QString::fromLatin1(IntegratorName(window.Form->ChosenScheme().Method)));
    settings.setValue(DriveKey, QString::fromLatin1(DriveName(window.Form->ChosenScheme().DriveMode)));
    settings.setValue(EndsKey, QString::fromStdString(EndsName(window.Form->ChosenEnds())));
    settings.setValue(ReadoutsKey, window.Actions.RecordReadouts->isChecked());
    settings.setValue(FollowKey, window.Actions.FollowKink->isChecked());
    settings.setValue(ScreenKey, window.PresentationScreen);
    if (const auto* analysis = window.Form->findChild<QWidget*>(QStringLiteral("AnalysisWindow"),
                                                                 Qt::FindDirectChildrenOnly))
        SaveAnalysisPlace(*analysis);
    Setup setup;
    try {
        setup = SetupOfWindow(*window.Form);
    } catch (const std::exception&) {
        return;
    }
    try {
        QDir().mkpath(QFileInfo(LastSessionPath()).path());
        WriteSetupFile(LastSessionPath().toStdString(), setup);
    } catch (const std::exception& failure) {
        error << ProgramName << ": the last session's setup is not kept: " << failure.what() << '\n';
    }
}

void RestoreAnalysisPlace(QWidget& analysis, const QWidget& main)
{
    if (analysis.restoreGeometry(QSettings().value(AnalysisKey).toByteArray()))
        return;
    // Beside the main window where the screen has room, else where it was.
    const QRect frame = main.frameGeometry();
    const QRect screen = main.screen() ? main.screen()->availableGeometry() : QRect();
    if (screen.isValid() && frame.right() + 8 + analysis.width() <= screen.right())
        analysis.move(frame.right() + 8, frame.top());
}

void SaveAnalysisPlace(const QWidget& analysis)
{
    QSettings().setValue(AnalysisKey, analysis.saveGeometry());
}

} // namespace soliton
