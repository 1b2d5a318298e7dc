#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QTextBrowser;

namespace soliton {


// The file name of the guide's page in its directory.
inline constexpr char GuidePage[] = "index.html";

// The directories the guide is looked for in, in order: where the
// installation puts it, seen from the running program's directory (so that
// any installation prefix works), then the copy in the build tree the
// program was built in.
QStringList GuideDirectories();

// The path of the guide's page in the first of directories that holds it
// readable. Throws std::runtime_error naming every directory looked in when
// none does.
QString FindGuide(const QStringList& directories);

// The guide in a window of its own: the page shown by a text browser, its
// pictures beside it, links to the web opened in the desktop's browser.
class GuideWindow : public QWidget {
    Q_OBJECT

public:
    // Shows nothing yet: show() it. page is a path FindGuide returned.
    GuideWindow(const QString& page, QWidget* parent);

    QTextBrowser* Browser;
};

} // namespace soliton
