#pragma once

#include <QList>

class QAction;
class QWidget;

// Help > Keyboard shortcuts: a table of the commands that have a shortcut,
// each with its keys as the platform writes them, in the order given.
void ShowShortcuts(QWidget* parent, const QList<QAction*>& actions);
