/*
 * Asks for the position and speed of a kink or antikink in a modal dialog. The fields start with
 * SuggestedKink's texts, each with its allowed range beside it. OK runs ReadKinkPlacement on what
 * was typed and closes the dialog only if it does not throw; otherwise its message stays shown in
 * red. The texts as typed are returned on OK, and nullopt on Cancel or close.
 */
#include "playcommands/kinkdialog.h"

#include "form/decimalseparator.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>

namespace soliton {

namespace {

QString FromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

// A field and, to its right, the range it allows.
QLineEdit* AddField(QFormLayout& form, const QString& label, const char* name, const std::string& text,
                    const std::string& range)
{
    // The widgets are created without a parent; they pass to the dialog once the form layout is
    // added to the layout installed on it.
    auto* field = new QLineEdit(FromStd(text));
    field->setObjectName(QString::fromLatin1(name));
    auto* allowed = new QLabel(FromStd(range));
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(allowed);
    form.addRow(label, row);
    return field;
}

} // namespace

std::optional<KinkTexts> AskKinkWithDialog(QWidget* parent, Twist kind, const ChainParams& params, const Ends& ends,
                                           const QString& note)
{
    // One separator is read for the suggestion, the ranges and the check, so all three agree.
    const char separator = DecimalSeparator();
    const KinkLimits limits = LimitsOf(params, ends);
    const KinkTexts suggested = SuggestedKink(params, separator);

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("KinkDialog"));
    dialog.setWindowTitle(kind == Twist::Kink ? QObject::tr("Insert kink") : QObject::tr("Insert antikink"));

    auto* form = new QFormLayout;
    QLineEdit* position = AddField(*form, QObject::tr("Position along the row (m):"), "PositionField",
                                   suggested.Position, PositionRange(limits, separator));
    QLineEdit* speed =
        AddField(*form, QObject::tr("Speed (m/s):"), "SpeedField", suggested.Speed, SpeedRange(limits, separator));
    // A refusal is shown in the dialog, which stays open with what was typed.
    auto* refusal = new QLabel;
    refusal->setObjectName(QStringLiteral("RefusalLabel"));
    refusal->setWordWrap(true);
    refusal->setStyleSheet(QStringLiteral("color: #b00020"));
    refusal->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The lambda captures locals by reference; they live until exec returns.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        try {
            // The result is discarded: this is only a check, and the caller gets the texts and
            // must read them again.
            ReadKinkPlacement(kind, {position->text().toStdString(), speed->text().toStdString()}, params, separator,
                              ends);
            dialog.accept();
        } catch (const std::exception& error) {
            // The dialog stays open with the texts as typed, so the user can correct them.
            refusal->setText(QString::fromUtf8(error.what()));
            refusal->show();
        }
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(kind == Twist::Kink
                                     ? QObject::tr("Adds a moving kink to the row as it stands.")
                                     : QObject::tr("Adds a moving antikink to the row as it stands.")));
    // An empty note adds no label.
    if (!note.isEmpty()) {
        auto* noted = new QLabel(note);
        noted->setObjectName(QStringLiteral("NoteLabel"));
        noted->setWordWrap(true);
        layout->addWidget(noted);
    }
    layout->addLayout(form);
    layout->addWidget(refusal);
    layout->addWidget(buttons);
    // The suggested position is selected, so typing replaces it.
    position->selectAll();

    // Cancel, Escape or closing the window all return nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The texts come back as typed, with the locale's separator, and have passed
    // ReadKinkPlacement.
    return KinkTexts{position->text().toStdString(), speed->text().toStdString()};
}

} // namespace soliton
