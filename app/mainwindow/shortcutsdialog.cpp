/*
 * Lists the window's keyboard shortcuts in a modal dialog. ShortcutRows turns the given actions
 * into command and key pairs and appends fixed rows for the mouse and Escape. ShowShortcuts copies
 * those rows into a read-only two-column table and waits until the dialog is closed.
 */
#include "mainwindow/shortcutsdialog.h"

#include "form/chainform.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace soliton {

QList<QPair<QString, QString>> ShortcutRows(const QList<QAction*>& actions)
{
    QList<QPair<QString, QString>> rows;
    for (const QAction* action : actions) {
        // Actions without a shortcut are skipped, so an empty list still yields the four fixed
        // mouse rows.
        if (action->shortcut().isEmpty())
            continue;
        QString command = action->iconText();
        // Only one trailing Unicode ellipsis (U+2026) is removed, so a menu command reads as a
        // plain name in the table.
        if (command.endsWith(QChar(0x2026)))
            command.chop(1);
        // NativeText writes the keys as the running platform shows them, for example Ctrl on one
        // system and a symbol on another.
        rows.append({command, action->shortcut().toString(QKeySequence::NativeText)});
    }
    // These fixed rows always come last, after the actions, in this order.
    rows.append({QObject::tr("Zoom along the row about the pointer"), QObject::tr("Mouse wheel over the picture")});
    rows.append({QObject::tr("Pan the picture"), QObject::tr("Drag with the right or middle button")});
    rows.append({QObject::tr("Grab a pendulum and turn it"), QObject::tr("Drag it with the left button")});
    rows.append({QObject::tr("Let go of the pendulum held"), QObject::tr("Release the button, or Escape")});
    return rows;
}

void ShowShortcuts(QWidget* parent, const QList<QAction*>& actions)
{
    // The dialog lives on the stack and is modal; the table, buttons and layout are its children
    // and go with it when exec returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ShortcutsDialog"));
    dialog.setWindowTitle(QObject::tr("Keyboard shortcuts — %1").arg(QString::fromLatin1(ProgramName)));

    auto* table = new QTableWidget(0, 2, &dialog);
    table->setObjectName(QStringLiteral("ShortcutsTable"));
    table->setHorizontalHeaderLabels({QObject::tr("Command"), QObject::tr("Keys")});
    table->verticalHeader()->hide();
    // The table is for display only: no editing, no selection and no keyboard focus.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    for (const auto& [command, keys] : ShortcutRows(actions)) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(command));
        table->setItem(row, 1, new QTableWidgetItem(keys));
    }
    // The columns are sized to their contents before the last one is stretched, so Command fits
    // its longest text and Keys takes the rest of the width.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // A Close button emits rejected, so this one connection closes the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    dialog.resize(520, 420);
    dialog.exec();
}

} // namespace soliton
