/*
 * Starts the desktop program: names it, checks the settings file, and runs the main window's event
 * loop.
 */
#include "desktop/application.h"
#include "desktop/mainwindow.h"
#include "desktop/session.h"

#include <QApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    // The QApplication must exist before any widget is made, so it comes first.
    QApplication application(argc, argv);
    NameApplication();
    CheckSettingsFile(std::cerr);
    MainWindow window;
    window.show();
    return application.exec();
}
