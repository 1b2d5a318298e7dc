/*
 * Finds the guide's HTML page on disk and shows it in a window of its own. GuideDirectories lists
 * the installed location, relative to the executable, followed by the build-tree copy. FindGuide
 * takes the first directory whose page is a readable file. GuideWindow then loads that path into a
 * QTextBrowser.
 */
#include "views/guidewindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace soliton {

QStringList GuideDirectories()
{
    // The macro is a string literal joined to "/" at compile time. cleanPath folds the ".." steps
    // it may contain into a plain path.
    return {QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" SOLITON_GUIDE_FROM_BINDIR)),
            QStringLiteral(SOLITON_GUIDE_BUILD_TREE)};
}

QString FindGuide(const QStringList& directories)
{
    for (const QString& directory : directories) {
        const QFileInfo page(QDir(directory).filePath(QString::fromLatin1(GuidePage)));
        // A directory that happens to carry the page's name, or an unreadable page, is passed over
        // in favour of the next directory.
        if (page.isFile() && page.isReadable())
            return page.absoluteFilePath();
    }
    throw std::runtime_error("The guide was not found: no readable " + std::string(GuidePage) + " in "
                             + directories.join(QStringLiteral(", ")).toStdString());
}

// Qt::Window gives the guide its own top-level window even though it has a parent.
GuideWindow::GuideWindow(const QString& page, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(tr("Guide — six experiments with the row"));
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("GuideBrowser"));
    Browser->setOpenExternalLinks(true);
    // Loading the page from a file URL lets its relative links and pictures resolve against the
    // page's own directory.
    Browser->setSource(QUrl::fromLocalFile(page));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Browser);
    resize(820, 860);
}

} // namespace soliton
