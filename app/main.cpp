/*
 * Sets up Qt, names the application before any settings are read, checks the settings file with
 * complaints to stderr, then runs the main window until it closes.
 */
#include "mainwindow/application.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/session.h"

#include <QApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    using namespace soliton;
    QApplication application(argc, argv);
    NameApplication();
    CheckSettingsFile(std::cerr);
    MainWindow window;
    window.show();
    return application.exec();
}
