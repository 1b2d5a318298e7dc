/*
 * Builds an about box in rich text, titled with the program's name, and shows it modally until
 * closed.
 */
#include "mainwindow/aboutdialog.h"

#include "mainwindow/application.h"
#include "form/chainform.h"

#include <QMessageBox>

namespace soliton {

void ShowAbout(QWidget* parent)
{
    const QString name = QString::fromLatin1(ProgramName);
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setWindowTitle(QObject::tr("About %1").arg(name));
    box.setTextFormat(Qt::RichText);
    // %3 is the Qt version the program was compiled against and %4 the one loaded at run time; the
    // two can differ.
    box.setText(QObject::tr("<h3>%1 %2</h3>"
                            "<p>A row of pendulums on one axis, coupled by pre-stressed elastic bands: "
                            "a mechanical soliton, a kink, runs down the row.</p>"
                            "<p>Released under the MIT licence.</p>"
                            "<p>Built with Qt %3, running on Qt %4.</p>")
                    .arg(name, ProgramVersion(), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion())));
    box.exec();
}

} // namespace soliton
