// The File menu's commands of the main window.

#include "desktop/mainwindow.h"

#include "desktop/courserecorder.h"
#include "desktop/pictureexport.h"
#include "desktop/recentsetups.h"
#include "setup/setup.h"
#include "ui/unit1.h"
#include "desktop/windowsetup.h"

namespace {

// Shared by the open and save commands, so both dialogs offer the same filter.
QString SetupFilter()
{
    return QObject::tr("Soliton setups (*.json);;All files (*)");
}

} // namespace

void MainWindow::OpenSetup()
{
    QString path;
    // Choose is false when no path comes back, and then nothing is opened.
    if (Choose({tr("Open setup"), SetupFilter(), QStringLiteral("json"), false}, path))
        OpenSetupFile(path);
}

void MainWindow::OpenSetupFile(const QString& path)
{
    try {
        // The file is read in full before anything is shown, so one that fails to read is reported
        // with the window unchanged; the path joins the recent list only after it has been shown.
        const Setup setup = ReadSetupFile(path.toStdString());
        ShowSetup(*Form, setup);
        ChoosePrecision(setup.Precision);
        Form->SetSpeed(setup.Speed);
        Recent->Add(path);
    } catch (const std::exception& error) {
        Report(error);
    }
}

void MainWindow::SaveSetup()
{
    try {
        // The setup is taken from the window before the dialog, so an error there is reported
        // without asking for a path.
        const Setup setup = SetupOfWindow(*Form);
        QString path;
        if (!Choose({tr("Save setup"), SetupFilter(), QStringLiteral("json"), true}, path))
            return;
        WriteSetupFile(path.toStdString(), setup);
        Recent->Add(path);
    } catch (const std::exception& error) {
        Report(error);
    }
}

void MainWindow::SavePicture()
{
    try {
        // The picture is checked before the dialog, so one that cannot be saved is refused before
        // a path is asked for.
        CheckPicture(*Form->Image1);
        QString path;
        // The free function is named with its global scope because this member has the same name.
        if (Choose({tr("Save picture"), tr("PNG images (*.png)"), QStringLiteral("png"), true}, path))
            ::SavePicture(*Form->Image1, path);
    } catch (const std::exception& error) {
        Report(error);
    }
}

void MainWindow::ExportCourse()
{
    try {
        // As with the picture, a course that cannot be exported is refused before the dialog
        // opens.
        Course->CheckRecorded();
        QString path;
        if (Choose({tr("Export course as CSV"), tr("CSV files (*.csv)"), QStringLiteral("csv"), true}, path))
            Course->Export(path);
    } catch (const std::exception& error) {
        Report(error);
    }
}
