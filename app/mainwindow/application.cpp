#include "mainwindow/application.h"

#include "form/chainform.h"

#include <QGuiApplication>

namespace soliton {

namespace {

// The application's id, the name of its installed desktop entry without
// ".desktop", shared with its icon and its AppStream metainfo.
constexpr char DesktopEntry[] = "io.github.solitonchain.Soliton";

} // namespace

void NameApplication()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(ProgramName));
    QCoreApplication::setApplicationName(QString::fromLatin1(ProgramName));
    QCoreApplication::setApplicationVersion(ProgramVersion());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopEntry));
}

QString ProgramVersion()
{
    return QStringLiteral(SOLITON_VERSION);
}

} // namespace soliton
