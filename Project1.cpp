#include "desktop/application.h"
#include "desktop/mainwindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    NameApplication();
    MainWindow window;
    window.show();
    return application.exec();
}
