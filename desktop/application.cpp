/*
 * Sets the organization and application names from ProgramName and the version from the build's
 * SOLITON_VERSION macro.
 */
#include "application.h"

#include "unit1.h"

#include <QCoreApplication>

void NameApplication()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(ProgramName));
    QCoreApplication::setApplicationName(QString::fromLatin1(ProgramName));
    QCoreApplication::setApplicationVersion(ProgramVersion());
}

QString ProgramVersion()
{
    return QStringLiteral(SOLITON_VERSION);
}
