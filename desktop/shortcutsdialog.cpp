/*
 * Shows a modal table listing each given action that has a shortcut: its label and its keys in the
 * platform's notation, in the order the actions are given. Actions without keys are skipped. The
 * dialog lives on the stack and owns the table and buttons, so everything is destroyed when exec
 * returns.
 */
#include "desktop/shortcutsdialog.h"

#include "ui/unit1.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

void ShowShortcuts(QWidget* parent, const QList<QAction*>& actions)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ShortcutsDialog"));
    dialog.setWindowTitle(QObject::tr("Keyboard shortcuts — %1").arg(QString::fromLatin1(ProgramName)));

    auto* table = new QTableWidget(0, 2, &dialog);
    table->setObjectName(QStringLiteral("ShortcutsTable"));
    table->setHorizontalHeaderLabels({QObject::tr("Command"), QObject::tr("Keys")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // With no focus, no selection and no editing, the table is read-only, and the Close button or
    // Escape closes the dialog.
    table->setFocusPolicy(Qt::NoFocus);
    for (const QAction* action : actions) {
        // Actions without keys are left out, so the rows are only the commands that can be reached
        // from the keyboard.
        if (action->shortcut().isEmpty())
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        // iconText drops the '&' mnemonics from the label, and the trailing U+2026 ellipsis, as in
        // "Open setup…", is removed below, so "&Open setup…" shows as "Open setup".
        QString command = action->iconText();
        if (command.endsWith(QChar(0x2026)))
            command.chop(1);
        table->setItem(row, 0, new QTableWidgetItem(command));
        // NativeText writes the keys the way the platform shows them, for example with symbols on
        // macOS.
        table->setItem(row, 1, new QTableWidgetItem(action->shortcut().toString(QKeySequence::NativeText)));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    dialog.resize(360, 320);
    dialog.exec();
}
