#pragma once

#include <QGroupBox>

#include <vector>

struct ChainFigures;
class QLabel;

// The chain's characteristic figures, each with its unit, and its formula on
// hover; below them the warnings that apply.
class FiguresPanel : public QGroupBox {
public:
    explicit FiguresPanel(QWidget* parent = nullptr);

    // Shows the figures of the row.
    void Show(const ChainFigures& figures);

    // Shows why the row has no figures, in place of them.
    void ShowNone(const QString& why);

    // The text shown for the figure of the given name ("c0"), for tests.
    QString Value(const char* name) const;

    // The warnings shown, one per line; empty when none applies.
    QString Warnings() const;

    // Adds warning, about the run rather than the chain, below the others
    // until the next Show.
    void AddWarning(const QString& warning);

private:
    std::vector<QLabel*> values;
    QLabel* warnings;
};
