/*
 * Builds a group box that lists the chain's characteristic figures in a three-column grid, one row
 * per FigureLine (label, right-aligned value, unit), with a red, word-wrapped warnings label
 * spanning the row below. Show and ShowNone refill the value labels by position, so they rely on
 * FigureLines giving the same lines in the same order as the layout built here. AddWarning appends
 * to the warnings until the next Show or ShowNone replaces them.
 */
#include "analysiswindow/figurespanel.h"

#include "analysis/theory.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The figures as listed, from any parameters: only their names, labels,
// units and formulas are read here.
std::vector<FigureLine> Layout()
{
    return FigureLines(ChainFigures{});
}

} // namespace

FiguresPanel::FiguresPanel(QWidget* parent) : QGroupBox(QStringLiteral("Characteristic figures"), parent)
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const FigureLine& line : Layout()) {
        const QString tip = QString::fromStdString(line.Formula) + QStringLiteral("  [") +
                            QString::fromStdString(line.Unit) + QStringLiteral("]");
        auto* label = new QLabel(QString::fromStdString(line.Label), this);
        auto* value = new QLabel(QStringLiteral("-"), this);
        auto* unit = new QLabel(QString::fromStdString(line.Unit), this);
        // The figure's name becomes the label's object name, which is what Value matches on.
        value->setObjectName(QString::fromStdString(line.Name));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (QLabel* part : {label, value, unit}) {
            part->setToolTip(tip);
            // Columns 0, 1 and 2 hold the label, the value and the unit.
            grid->addWidget(part, row, part == label ? 0 : part == value ? 1 : 2);
        }
        // The value labels are kept in layout order; Show indexes them by the position of each
        // line.
        values.push_back(value);
        ++row;
    }
    warnings = new QLabel(this);
    warnings->setWordWrap(true);
    warnings->setStyleSheet(QStringLiteral("color: #b00000"));
    grid->addWidget(warnings, row, 0, 1, 3);
}

void FiguresPanel::Show(const ChainFigures& figures)
{
    const std::vector<FigureLine> lines = FigureLines(figures);
    for (std::size_t i = 0; i < lines.size(); ++i)
        values[i]->setText(QString::number(lines[i].Value, 'g', 4));
    QStringList shown;
    for (const std::string& warning : FigureWarnings(figures))
        shown << QString::fromStdString(warning);
    // With no warnings the list joins to an empty text, which clears the label.
    warnings->setText(shown.join(QLatin1Char('\n')));
}

void FiguresPanel::ShowNone(const QString& why)
{
    for (QLabel* value : values)
        value->setText(QStringLiteral("-"));
    warnings->setText(why);
}

QString FiguresPanel::Value(const char* name) const
{
    for (const QLabel* value : values)
        if (value->objectName() == QLatin1String(name))
            return value->text();
    // An unknown name gives an empty string.
    return {};
}

QString FiguresPanel::Warnings() const
{
    return warnings->text();
}

void FiguresPanel::AddWarning(const QString& warning)
{
    // The first warning goes in without a leading line break.
    warnings->setText(warnings->text().isEmpty() ? warning : warnings->text() + QLatin1Char('\n') + warning);
}
