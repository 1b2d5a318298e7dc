#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QMenu;

namespace soliton {


// File > Open recent: the setup files last opened or saved, newest first,
// kept in the application's settings so that they outlive the program.
class RecentSetups : public QObject {
    Q_OBJECT

public:
    // The most files listed.
    static constexpr int MaxFiles = 6;

    // Fills menu from the settings; choosing an entry calls open with its path.
    RecentSetups(QMenu& menu, std::function<void(const QString& path)> open);

    // Puts path first in the list (moving it there if it is listed already)
    // and drops the oldest beyond MaxFiles.
    void Add(const QString& path);

    // The listed paths, newest first.
    QStringList Paths() const;

    // The setup the last session ended with, offered first as "Last
    // session"; an empty path offers none.
    void SetLastSession(const QString& path);

private:
    void FillMenu();

    QMenu& menu;
    std::function<void(const QString& path)> open;
    QString lastSession;
};

} // namespace soliton
