#pragma once

#include "mainwindow/application.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/session.h"
#include "tests/support/locales.h"
#include "form/chainform.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QObject>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include <memory>
#include <vector>

namespace soliton {

// The base of the main window's test objects: the application named as the
// program names it, its settings in Qt's test place (never the user's home),
// and one main window at a time whose error display records every message and
// whose file dialog answers with chosenFile, recording what it was asked.
class DesktopTest : public QObject {
protected:
    std::unique_ptr<MainWindow> window;
    QStringList reports;
    QString chosenFile;
    std::vector<FileRequest> requests;

    // Call from initTestCase.
    static void PrepareApplication()
    {
        QStandardPaths::setTestModeEnabled(true);
        NameApplication();
        ForgetSessions();
    }

    // No choice and no setup kept from an earlier session.
    static void ForgetSessions()
    {
        QSettings().clear();
        QFile::remove(LastSessionPath());
    }

    // A new main window under the locale, with a chain of its own as at
    // start-up.
    void MakeWindow(const QLocale& locale)
    {
        window.reset();
        QLocale::setDefault(locale);
        window = std::make_unique<MainWindow>();
        reports.clear();
        requests.clear();
        chosenFile.clear();
        window->Form->ShowError = [this](const QString& message) { reports.push_back(message); };
        window->ChooseFile = [this](const FileRequest& request) {
            requests.push_back(request);
            return chosenFile;
        };
    }

    // The window shown and active, so that its shortcuts reach their actions.
    void ShowActive()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    QLineEdit* Field(const char* name) const
    {
        return window->Form->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
};

} // namespace soliton
