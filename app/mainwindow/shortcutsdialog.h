#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QAction;
class QWidget;

namespace soliton {


// The rows of Help > Keyboard shortcuts: each command given that has a
// shortcut, with its keys as the platform writes them, in the order given,
// then what the mouse and Escape do on the picture.
QList<QPair<QString, QString>> ShortcutRows(const QList<QAction*>& actions);

// Help > Keyboard shortcuts: a table of ShortcutRows.
void ShowShortcuts(QWidget* parent, const QList<QAction*>& actions);

} // namespace soliton
