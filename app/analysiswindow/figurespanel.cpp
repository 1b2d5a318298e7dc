/*
 * Builds the characteristic-figures group box. Its grid holds, in order, a "Stepped with" row
 * naming the integrator and drive, one row per continuum figure, one row per figure of the row's
 * own discrete kink, and a red warnings label spanning all three columns. Each figure row is a
 * label, a right-aligned value and a unit sharing one tooltip, and the value label is named after
 * the figure so Value and Tip can find it. Show fills both lists by position and collects every
 * warning. ShowNone blanks all values. AddWarning appends a line that lasts until the next Show or
 * ShowNone.
 */
#include "analysiswindow/figurespanel.h"

#include "analysis/discretekink.h"
#include "analysis/theory.h"
#include "model/scheme.h"

#include <QGridLayout>
#include <QLabel>

namespace soliton {

namespace {

// The figures as listed, from any parameters: only their names, labels,
// units and formulas are read here.
std::vector<FigureLine> Layout()
{
    return FigureLines(ChainFigures{});
}

std::vector<FigureLine> DiscreteLayout()
{
    ChainFigures continuum;
    continuum.KinkEnergy = 1; // E_s / E0 formed without an invalid 0 / 0
    // Default discrete figures are enough here, because only the names, labels, units and formulas
    // are read.
    return DiscreteKinkLines(DiscreteKinkFigures{}, continuum);
}

QString SchemeText(const Scheme& scheme)
{
    // The integrator's name and the drive's name are filled into the "%1, %2 drive" pattern.
    return QStringLiteral("%1, %2 drive")
        .arg(QLatin1String(IntegratorName(scheme.Method)), QLatin1String(DriveName(scheme.DriveMode)));
}

} // namespace

FiguresPanel::FiguresPanel(QWidget* parent) : QGroupBox(QStringLiteral("Characteristic figures"), parent)
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Each figure on a row: its label, its value and its unit, all with tip.
    const auto add = [&](const FigureLine& line, const QString& tip) {
        auto* label = new QLabel(QString::fromStdString(line.Label), this);
        auto* value = new QLabel(QStringLiteral("-"), this);
        auto* unit = new QLabel(QString::fromStdString(line.Unit), this);
        // The figure's name becomes the object name; Find looks labels up by it.
        value->setObjectName(QString::fromStdString(line.Name));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (QLabel* part : {label, value, unit}) {
            part->setToolTip(tip);
            grid->addWidget(part, row, part == label ? 0 : part == value ? 1 : 2);
        }
        ++row;
        return value;
    };
    const QString schemeTip = QStringLiteral(
        "The integrator and the drive of the first pendulum the row shown is stepped with "
        "(Simulation \u25b8 Integrator, \u25b8 Drive): the energies and the map below come from them");
    auto* schemeLabel = new QLabel(QStringLiteral("Stepped with"), this);
    // The scheme label's value is named "scheme" so Value("scheme") can read it.
    scheme = new QLabel(QStringLiteral("-"), this);
    scheme->setObjectName(QStringLiteral("scheme"));
    scheme->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* part : {schemeLabel, scheme})
        part->setToolTip(schemeTip);
    grid->addWidget(schemeLabel, row, 0);
    // The scheme text spans the value and unit columns, since it has no unit.
    grid->addWidget(scheme, row, 1, 1, 2);
    ++row;

    // The continuum values are kept in layout order; Show indexes them by the position of each
    // line.
    for (const FigureLine& line : Layout())
        values.push_back(add(line, QStringLiteral("The continuum's (the sine-Gordon field the row approaches for "
                                                  "kinks many spacings wide): ") +
                                       QString::fromStdString(line.Formula) + QStringLiteral("  [") +
                                       QString::fromStdString(line.Unit) + QStringLiteral("]")));
    // The discrete kink's rows follow the continuum's and are kept in a list of their own.
    for (const FigureLine& line : DiscreteLayout())
        discrete.push_back(add(line, QStringLiteral("The discrete row's own figure, not the continuum's: ") +
                                         QString::fromStdString(line.Formula) + QStringLiteral("  [") +
                                         QString::fromStdString(line.Unit) + QStringLiteral("]")));
    warnings = new QLabel(this);
    warnings->setWordWrap(true);
    warnings->setStyleSheet(QStringLiteral("color: #b00000"));
    // Warnings take the row after the last figure.
    grid->addWidget(warnings, row, 0, 1, 3);
}

void FiguresPanel::Show(const Scheme& stepped, const ChainFigures& figures,
                        const std::optional<DiscreteKinkFigures>& kink, const QString& whyNoDiscrete)
{
    scheme->setText(SchemeText(stepped));
    const std::vector<FigureLine> lines = FigureLines(figures);
    // The lines of figures must match Layout in count and order, since the labels are filled by
    // index.
    for (std::size_t i = 0; i < lines.size(); ++i)
        values[i]->setText(QString::number(lines[i].Value, 'g', 4));
    QStringList shown;
    for (const std::string& warning : FigureWarnings(figures))
        shown << QString::fromStdString(warning);
    if (kink) {
        // The continuum figures are passed along; the discrete lines are formed against them, as
        // the layout's use of KinkEnergy for E_s / E0 shows.
        const std::vector<FigureLine> own = DiscreteKinkLines(*kink, figures);
        for (std::size_t i = 0; i < own.size(); ++i)
            discrete[i]->setText(QString::number(own[i].Value, 'g', 4));
        for (const std::string& warning : DiscreteKinkWarnings(*kink))
            shown << QString::fromStdString(warning);
    } else {
        for (QLabel* value : discrete)
            value->setText(QStringLiteral("-"));
        // Without a discrete kink, its values show "-" and the reason it could not be found joins
        // the warnings.
        shown << whyNoDiscrete;
    }
    // Joined one per line; a single join replaces whatever AddWarning had appended.
    warnings->setText(shown.join(QLatin1Char('\n')));
}

void FiguresPanel::ShowNone(const QString& why, const std::optional<Scheme>& stepped)
{
    // The scheme still shows when figures could not be formed, and shows "-" when there is no row.
    scheme->setText(stepped ? SchemeText(*stepped) : QStringLiteral("-"));
    for (QLabel* value : values)
        value->setText(QStringLiteral("-"));
    for (QLabel* value : discrete)
        value->setText(QStringLiteral("-"));
    warnings->setText(why);
}

const QLabel* FiguresPanel::Find(const char* name) const
{
    // Only direct children are searched, which is where all the value labels and the scheme label
    // live.
    return findChild<QLabel*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

QString FiguresPanel::Value(const char* name) const
{
    const QLabel* value = Find(name);
    // An unknown name gives an empty string rather than failing.
    return value ? value->text() : QString();
}

QString FiguresPanel::Tip(const char* name) const
{
    const QLabel* value = Find(name);
    return value ? value->toolTip() : QString();
}

QString FiguresPanel::Warnings() const
{
    return warnings->text();
}

void FiguresPanel::AddWarning(const QString& warning)
{
    // The first warning goes in without a leading line break; later ones each start a new line.
    warnings->setText(warnings->text().isEmpty() ? warning : warnings->text() + QLatin1Char('\n') + warning);
}

} // namespace soliton
