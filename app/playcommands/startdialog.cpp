/*
 * Asks for the values of a breather, normal mode, wave packet or thermal start in a modal dialog,
 * and turns the typed texts into a checked StartState. FieldsOf derives each field's suggested
 * value and range label from the row's characteristic figures. The dialog shows the suggestions
 * with points changed to the locale's separator. On OK, ReadStartTexts turns separators back into
 * points, joins the texts with colons into the option text ParseStart reads under StartKindName,
 * and runs CheckStart. If that throws, the message appears in a red label and the dialog stays
 * open.
 */
#include "playcommands/startdialog.h"

#include "analysis/theory.h"
#include "form/decimalseparator.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace soliton {

namespace {

// One row of the dialog. Text is written with a point and turned to the locale's separator only
// when shown.
struct Field {
    QString Label;
    std::string Text;  // suggested, with a point
    std::string Range; // what the row allows
};

std::string Figure(long double value)
{
    char text[48];
    // %.5Lg keeps five significant digits and drops trailing zeros. For example, 0.123456 gives
    // "0.12346" and 12345678 gives "1.2346e+07".
    std::snprintf(text, sizeof text, "%.5Lg", value);
    return text;
}

// The fields of kind, suggested for the row params builds.
std::vector<Field> FieldsOf(StartKind kind, const ChainParams& params, const Ends& rowEnds)
{
    const ChainFigures figures = CharacteristicFigures(params);
    // The span of Count − 1 gaps. For example, 51 pendulums 0.02 m apart give "0 to 1" and a
    // middle of "0.5".
    const long double length = (params.Count - 1) * params.Spacing;
    const std::string onRow = "0 to " + Figure(length);
    const std::string middle = Figure(length / 2);
    switch (kind) {
    case StartKind::Breather:
        // The suggested frequency is 0.8 of ω0, for example 8 when ω0 is 10 rad/s, which sits
        // inside the range shown.
        return {{QObject::tr("Frequency ωb (rad/s):"), Figure(0.8L * figures.NaturalFrequency),
                 "above 0, below ω0 = " + Figure(figures.NaturalFrequency)},
                {QObject::tr("Centre along the row (m):"), middle, onRow},
                {QObject::tr("Speed (m/s):"), "0", "below c0 = " + Figure(figures.WaveSpeed) + " in size"}};
    case StartKind::NormalMode: {
        // The range of mode numbers depends on the ends, which EndsOfRow turns into mode ends for
        // FirstMode and LastMode.
        const ModeEnds ends = EndsOfRow(rowEnds);
        return {{QObject::tr("Mode number m:"), "1",
                 std::to_string(FirstMode(ends, params.Count)) + " to " + std::to_string(LastMode(ends, params.Count))},
                {QObject::tr("Amplitude (rad):"), "0.05", "small for a linear mode"}};
    }
    case StartKind::WavePacket:
        return {{QObject::tr("Centre along the row (m):"), middle, onRow},
                {QObject::tr("Width (m):"), Figure(5 * params.Spacing), "above 0"},
                {QObject::tr("Carrier wavenumber (rad/m):"), Figure(std::numbers::pi_v<long double> / 4 / params.Spacing),
                 "at most π / spacing = " + Figure(std::numbers::pi_v<long double> / params.Spacing) + " in size"},
                {QObject::tr("Amplitude (rad):"), "0.05", "small for linear waves"}};
    case StartKind::Thermal:
        return {{QObject::tr("Thermal energy k_B·T (J):"), "0.001", "0 or more"},
                {QObject::tr("Seed:"), "1", "0 to 2^64 − 1"}};
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

QString Explanation(StartKind kind)
{
    switch (kind) {
    case StartKind::Breather:
        return QObject::tr("Every Reset adds the sine-Gordon breather to the row at rest,\n"
                           "at its largest angle with every velocity zero (moving: its Lorentz boost).");
    case StartKind::NormalMode:
        return QObject::tr("Every Reset adds normal mode m of the small waves, its velocities zero.\n"
                           "The first pendulum must be held still: an angular velocity of 0.");
    case StartKind::WavePacket:
        return QObject::tr("Every Reset adds a Gaussian packet of small waves, travelling\n"
                           "down the row for a positive wavenumber, up it for a negative one.");
    case StartKind::Thermal:
        return QObject::tr("Every Reset adds to each angular velocity a draw from a Gaussian\n"
                           "of variance k_B·T / I: the same row for the same seed.");
    }
    return {};
}

} // namespace

// These names are the option names ParseStart is given by ReadStartTexts, so they must match what
// it accepts.
const char* StartKindName(StartKind kind)
{
    switch (kind) {
    case StartKind::Breather:
        return "breather";
    case StartKind::NormalMode:
        return "normal-mode";
    case StartKind::WavePacket:
        return "wave-packet";
    case StartKind::Thermal:
        return "thermal";
    }
    return "";
}

StartState ReadStartTexts(StartKind kind, const std::vector<std::string>& texts, const ChainParams& params,
                          char separator, const Ends& ends)
{
    std::string value;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A colon is what joins the values below, so a colon inside a text would shift every later
        // field. Such a text is refused first.
        if (texts[i].find(':') != std::string::npos)
            throw std::invalid_argument("A value holds no colon: " + texts[i]);
        std::string text = texts[i];
        // Only the locale's separator is replaced, and points are left as they are, so either one
        // is accepted. For example, "8,5", "0,5" and "0" with ',' become "8.5:0.5:0".
        for (char& c : text)
            if (c == separator)
                c = '.';
        value += (i > 0 ? ":" : "") + text;
    }
    const StartState start = ParseStart(StartKindName(kind), value);
    // The start has been parsed but may still not fit this row. CheckStart throws for that, so the
    // start is returned only after passing.
    CheckStart(params, EndsOfRow(ends), start);
    return start;
}

std::optional<StartState> AskStartWithDialog(QWidget* parent, StartKind kind, const ChainParams& params,
                                             const Ends& ends, const QString& note)
{
    const char separator = DecimalSeparator();
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("StartDialog"));
    const QString titles[] = {QObject::tr("Start from a breather"), QObject::tr("Start from a normal mode"),
                              QObject::tr("Start from a wave packet"), QObject::tr("Start from a thermal row")};
    // The window title is picked by the enumerator's value, so titles follows the order of
    // StartKind.
    dialog.setWindowTitle(titles[static_cast<int>(kind)]);

    auto* form = new QFormLayout;
    std::vector<QLineEdit*> edits;
    for (const Field& field : FieldsOf(kind, params, ends)) {
        std::string text = field.Text;
        // Shows the suggestion as the user would type it in this locale, for example "0,05" where
        // the separator is a comma.
        for (char& c : text)
            if (c == '.')
                c = separator;
        auto* edit = new QLineEdit(QString::fromStdString(text));
        // The object names run StartField0, StartField1 and so on, in field order.
        edit->setObjectName(QStringLiteral("StartField%1").arg(edits.size()));
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(QString::fromStdString(field.Range)));
        form->addRow(field.Label, row);
        edits.push_back(edit);
    }
    // The refusal label stays hidden until a refusal has text to show.
    auto* refusal = new QLabel;
    refusal->setObjectName(QStringLiteral("RefusalLabel"));
    refusal->setWordWrap(true);
    refusal->setStyleSheet(QStringLiteral("color: #b00020"));
    refusal->hide();
    // chosen is set only after ReadStartTexts succeeds.
    std::optional<StartState> chosen;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The lambda captures locals by reference, and all of them live until exec() returns. Because
    // the dialog closes only through accept() after a successful read, a refusal keeps the typed
    // texts.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        std::vector<std::string> texts;
        for (const QLineEdit* edit : edits)
            texts.push_back(edit->text().toStdString());
        try {
            chosen = ReadStartTexts(kind, texts, params, separator, ends);
            // accept() comes after chosen is assigned, so an accepted dialog always carries a
            // start.
            dialog.accept();
        } catch (const std::exception& error) {
            refusal->setText(QString::fromUtf8(error.what()));
            refusal->show();
        }
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(Explanation(kind)));
    if (!note.isEmpty()) {
        auto* noted = new QLabel(note);
        noted->setObjectName(QStringLiteral("NoteLabel"));
        noted->setWordWrap(true);
        layout->addWidget(noted);
    }
    layout->addLayout(form);
    layout->addWidget(refusal);
    layout->addWidget(buttons);
    // Every kind has at least two fields, so front() exists. Selecting its text lets the first
    // keystroke replace the suggestion.
    edits.front()->selectAll();
    // A closed or cancelled dialog gives nothing, even if chosen were somehow set.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}

} // namespace soliton
