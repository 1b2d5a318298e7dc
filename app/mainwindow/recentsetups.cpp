/*
 * Keeps the list of recent setup paths as a string list in QSettings and rebuilds the File > Open
 * recent menu from it whenever the list or the last session changes. Add and the Clear list entry
 * write to the settings before FillMenu reads them back through Paths, so the menu always mirrors
 * what is stored. The Last session entry comes from a member, not the settings, so clearing the
 * list leaves it in place.
 */
#include "mainwindow/recentsetups.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include <utility>

namespace soliton {

namespace {

const QString SettingsKey = QStringLiteral("RecentSetups");

} // namespace

RecentSetups::RecentSetups(QMenu& menu, std::function<void(const QString& path)> open)
    : QObject(&menu), menu(menu), open(std::move(open))
{
    FillMenu();
}

QStringList RecentSetups::Paths() const
{
    // Entries that are empty are dropped, and mid caps the list at MaxFiles even when the stored
    // list holds more.
    QStringList paths = QSettings().value(SettingsKey).toStringList();
    paths.removeAll(QString());
    return paths.mid(0, MaxFiles);
}

void RecentSetups::Add(const QString& path)
{
    // The absolute path makes one entry for a file reached through different relative paths.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = Paths();
    paths.removeAll(absolute);
    paths.prepend(absolute);
    QSettings().setValue(SettingsKey, paths.mid(0, MaxFiles));
    FillMenu();
}

void RecentSetups::SetLastSession(const QString& path)
{
    lastSession = path;
    FillMenu();
}

// The last session first, then entries numbered 1 to 6 for their mnemonics, named by their file name,
// their whole path in the tooltip; then Clear list.
void RecentSetups::FillMenu()
{
    // The menu is rebuilt from scratch, and clear deletes the actions the menu owns, so no stale
    // entry or connection survives.
    menu.clear();
    const QStringList paths = Paths();
    // With no paths and no last session the menu is greyed out rather than shown empty.
    menu.setEnabled(!paths.isEmpty() || !lastSession.isEmpty());
    menu.setToolTipsVisible(true);
    if (!lastSession.isEmpty()) {
        QAction* action = menu.addAction(tr("&Last session"));
        action->setObjectName(QStringLiteral("LastSession"));
        action->setToolTip(lastSession);
        action->setStatusTip(tr("The setup the program was left with: %1").arg(lastSession));
        action->setData(lastSession);
        // The lambda reads lastSession when triggered, not when the menu was filled.
        connect(action, &QAction::triggered, this, [this] { open(lastSession); });
        menu.addSeparator();
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        QString name = QFileInfo(path).fileName();
        // Doubling each ampersand shows it literally, so "a&b.json" does not turn b into a
        // mnemonic.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // For example, the second path becomes "&2 b.json", so the digit is its mnemonic.
        QAction* action = menu.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        action->setToolTip(path);
        action->setStatusTip(path);
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { open(path); });
    }
    // Clear list appears only when there are paths, even if Last session is shown.
    if (paths.isEmpty())
        return;
    menu.addSeparator();
    QAction* clear = menu.addAction(tr("&Clear list"));
    clear->setToolTip(tr("Forget the setups listed; the files stay"));
    clear->setStatusTip(clear->toolTip());
    connect(clear, &QAction::triggered, this, [this] {
        // Removing the key empties the list; the lastSession member, and its entry, stay.
        QSettings().remove(SettingsKey);
        FillMenu();
    });
}

} // namespace soliton
