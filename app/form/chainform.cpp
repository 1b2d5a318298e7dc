#include "form/chainform.h"

#include "form/captiononframestyle.h"
#include "form/decimalseparator.h"
#include "form/hand/handgrip.h"
#include "form/imageview.h"
#include "text/parameters.h"
#include "form/stepping/stepworker.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <utility>
#include <algorithm>
#include <iterator>
#include <string_view>

namespace soliton {

namespace {

// The client area inside the window's outer size of 1079 x 713 on the desktop
// the layout was made for, which takes an 8-pixel frame on each side and a
// 30-pixel title bar. Here the window manager adds its own frame outside.
constexpr int ClientWidth = 1063;
constexpr int ClientHeight = 675;

constexpr int EditHeight = 21;
constexpr int StaticTextHeight = 17;
constexpr int ReadoutHeight = 13;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

// A small sans-serif font. The condensed face at 10 pixels keeps every caption
// within the width the layout gives it, clear of the field that follows.
QFont WindowFont()
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    return font;
}

// One row of GroupBox1: a label, an edit field and its unit text, all at the
// same top; a row without a unit has a null Unit. Places are relative to the
// group box.
struct ParameterRow {
    QLineEdit* ChainForm::*Field;
    const char* FieldName;
    int FieldLeft;
    int FieldWidth;
    int Top;
    QLabel* ChainForm::*Label;
    const char* LabelName;
    int LabelLeft;
    int LabelWidth;
    QLabel* ChainForm::*Unit;
    const char* UnitName;
    int UnitLeft;
    int UnitWidth;
};

// Left column (labels end before x = 120), then right column.
constexpr ParameterRow ParameterRows[] = {
    {&ChainForm::EditPocet, "EditPocet", 120, 41, 16, &ChainForm::StaticText1, "StaticText1", 96, 15, nullptr, "", 0, 0},
    {&ChainForm::EditDlzka, "EditDlzka", 120, 73, 40, &ChainForm::StaticText2, "StaticText2", 40, 72,
     &ChainForm::StaticText7, "StaticText7", 200, 12},
    {&ChainForm::EditPosTaz, "EditPosTaz", 120, 73, 64, &ChainForm::StaticText3, "StaticText3", 40, 75,
     &ChainForm::StaticText8, "StaticText8", 200, 12},
    {&ChainForm::EditMoment, "EditMoment", 120, 73, 88, &ChainForm::StaticText4, "StaticText4", 8, 107,
     &ChainForm::StaticText9, "StaticText9", 200, 36},
    {&ChainForm::EditMass, "EditMass", 120, 73, 112, &ChainForm::StaticText5, "StaticText5", 16, 93,
     &ChainForm::StaticText10, "StaticText10", 200, 16},
    {&ChainForm::EditAngular, "EditAngular", 120, 73, 136, &ChainForm::StaticText19, "StaticText19", 8, 100,
     &ChainForm::StaticText20, "StaticText20", 200, 24},
    {&ChainForm::EditAngle, "EditAngle", 152, 73, 160, &ChainForm::StaticText22, "StaticText22", 32, 114,
     &ChainForm::StaticText23, "StaticText23", 232, 19},
    {&ChainForm::EditSpacing, "EditSpacing", 296, 57, 16, &ChainForm::StaticText6, "StaticText6", 248, 46,
     &ChainForm::StaticText11, "StaticText11", 360, 12},
    {&ChainForm::EditStiffness, "EditStiffness", 296, 57, 40, &ChainForm::StaticText12, "StaticText12", 232, 64,
     &ChainForm::StaticText13, "StaticText13", 360, 44},
    {&ChainForm::EditView, "EditView", 296, 57, 64, &ChainForm::StaticText14, "StaticText14", 256, 30,
     &ChainForm::StaticText15, "StaticText15", 357, 15},
    {&ChainForm::EditDt, "EditDt", 296, 57, 88, &ChainForm::StaticText16, "StaticText16", 264, 22,
     &ChainForm::StaticText17, "StaticText17", 357, 9},
    {&ChainForm::EditF, "EditF", 296, 57, 112, &ChainForm::Friction, "Friction", 248, 38, nullptr, "", 0, 0},
    {&ChainForm::EditPol, "EditPol", 296, 57, 136, &ChainForm::StaticText18, "StaticText18", 232, 59,
     &ChainForm::StaticText21, "StaticText21", 360, 12},
};

const ParameterField& FieldNamed(std::string_view control)
{
    return *std::find_if(ParameterFields.begin(), ParameterFields.end(),
                         [control](const ParameterField& field) { return control == field.Control; });
}

template <typename Control>
Control* Make(QWidget* parent, const char* name)
{
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* button = Make<QPushButton>(parent, name);
    button->setText(QString::fromLatin1(caption));
    button->setGeometry(left, top, ButtonWidth, ButtonHeight);
    return button;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                        int height)
{
    auto* box = Make<QGroupBox>(parent, name);
    box->setTitle(QString::fromLatin1(caption));
    auto* style = new CaptionOnFrameStyle;
    style->setParent(box);
    box->setStyle(style);
    box->setGeometry(left, top, width, height);
    return box;
}

// A fixed text: as wide as its place, or as its caption where that is wider,
// so that no caption is ever cut off.
QLabel* MakeStaticText(QWidget* parent, const char* name, const char* caption, int left, int top, int width)
{
    auto* text = Make<QLabel>(parent, name);
    text->setText(QString::fromLatin1(caption));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(left, top, std::max(width, text->sizeHint().width()), StaticTextHeight);
    return text;
}

// A tooltip of the table's lines: as rich text, which the tooltip wraps,
// where a plain line would stretch across the screen.
QString TipText(const std::string& plain)
{
    QStringList lines = QString::fromStdString(plain).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    return QStringLiteral("<p>") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

// A readout label: as wide as its text, which later changes with the chain.
QLabel* MakeReadout(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* label = Make<QLabel>(parent, name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(QString::fromLatin1(caption));
    label->setGeometry(left, top, label->sizeHint().width(), ReadoutHeight);
    return label;
}

} // namespace

ChainForm::ChainForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Soliton Simulation by Quillmoor 2013"));
    setFont(WindowFont());
    move(258, 15);
    resize(ClientWidth, ClientHeight);

    Image1 = Make<ImageView>(this, "Image1");
    Image1->setGeometry(8, 8, 900, 449);
    Button1 = MakeButton(this, "Button1", "Reset", 8, 472);
    Button2 = MakeButton(this, "Button2", "Start/Stop", 8, 504);
    Button3 = MakeButton(this, "Button3", "Step", 8, 536);
    Button1->setToolTip(tr("Build the row anew from the fields and draw it"));
    Button2->setToolTip(tr("Run the animation, or stop it: one tick every 100 ms at the speed chosen"));
    Button3->setToolTip(tr("Advance the row by one time step (dt) and draw it"));

    GroupBox1 = MakeGroupBox(this, "GroupBox1", "Parameters", 96, 464, 417, 193);
    const char decimalSeparator = DecimalSeparator();
    for (const ParameterRow& row : ParameterRows) {
        const ParameterField& field = FieldNamed(row.FieldName);
        // The field, its label and its unit explain the parameter alike.
        const QString tip = TipText(FieldTip(field));
        this->*row.Label =
            MakeStaticText(GroupBox1, row.LabelName, field.Label, row.LabelLeft, row.Top, row.LabelWidth);
        (this->*row.Label)->setToolTip(tip);
        QLineEdit* edit = Make<QLineEdit>(GroupBox1, row.FieldName);
        edit->setText(QString::fromStdString(DefaultText(field, decimalSeparator)));
        edit->setGeometry(row.FieldLeft, row.Top, row.FieldWidth, EditHeight);
        edit->setToolTip(tip);
        this->*row.Field = edit;
        if (row.Unit) {
            this->*row.Unit = MakeStaticText(GroupBox1, row.UnitName, field.Unit, row.UnitLeft, row.Top, row.UnitWidth);
            (this->*row.Unit)->setToolTip(tip);
        }
    }
    CheckBox1 = Make<QCheckBox>(GroupBox1, MaxAngleSwitch.Control);
    CheckBox1->setGeometry(8, 160, 25, StaticTextHeight);
    CheckBox1->setToolTip(TipText(SwitchTip(MaxAngleSwitch)));

    GroupBox2 = MakeGroupBox(this, "GroupBox2", "System", 568, 472, 233, 153);
    LabelTime = MakeReadout(GroupBox2, "LabelTime", "LabelTime", 16, 24);
    LabelEnergy = MakeReadout(GroupBox2, "LabelEnergy", "LabelEnergy", 16, 48);
    LabelPotentialEnergy = MakeReadout(GroupBox2, "LabelPotentialEnergy", "LabelEnergy", 16, 72);
    LabelSpringEnergy = MakeReadout(GroupBox2, "LabelSpringEnergy", "LabelEnergy", 16, 96);
    LabelTime->setToolTip(tr("Simulated time since the Reset, in s"));
    LabelEnergy->setToolTip(tr("Kinetic energy of the row, in J"));
    LabelPotentialEnergy->setToolTip(tr("Potential energy of the pendulums in gravity, in J"));
    LabelSpringEnergy->setToolTip(tr("Energy stored in the bands, in J"));

    Timer1 = Make<QTimer>(this, "Timer1");
    Timer1->setInterval(100);

    // Button1, Button2, the fields of GroupBox1 by their tab order there (arm
    // length before the number of pendulums), then Button3; Tab from Button3
    // comes back to Button1.
    QWidget* const tabOrder[] = {
        Button1,  Button2, EditDlzka, EditPocet, EditMoment,  EditPosTaz, EditMass,  EditSpacing, EditStiffness,
        EditView, EditDt,  EditF,     EditPol,   EditAngular, EditAngle,  CheckBox1, Button3,
    };
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(Button1, &QPushButton::clicked, this, &ChainForm::Button1Click);
    connect(Timer1, &QTimer::timeout, this, &ChainForm::Timer1Timer);
    connect(Button2, &QPushButton::clicked, this, &ChainForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &ChainForm::Button3Click);

    Worker = new StepWorker(this);
    connect(Image1, &ImageView::ViewChanged, this, &ChainForm::Redraw);
    Grip = new HandGrip(*Image1);
    connect(Grip, &HandGrip::Changed, this, &ChainForm::HandMoved);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &ChainForm::AbandonSteps);

    ShowError = [this](const QString& message) {
        QMessageBox::critical(this, QString::fromLatin1(ProgramName), message);
    };

    FormCreate();
}

ChainForm::~ChainForm()
{
    // The steps under way use the engine, which goes before the children do.
    delete Worker;
    Worker = nullptr;
}

Engine& ChainForm::Chain() const
{
    return *engine;
}

void ChainForm::SetPrecision(Precision chosen)
{
    precision = chosen;
}

Precision ChainForm::ChosenPrecision() const
{
    return precision;
}

void ChainForm::SetScheme(const Scheme& chosen)
{
    scheme = chosen;
}

const Scheme& ChainForm::ChosenScheme() const
{
    return scheme;
}

void ChainForm::SetEnds(const Ends& chosen)
{
    ends = chosen;
}

const Ends& ChainForm::ChosenEnds() const
{
    return ends;
}

void ChainForm::SetStarts(std::vector<StartState> chosen)
{
    starts = std::move(chosen);
}

const std::vector<StartState>& ChainForm::ChosenStarts() const
{
    return starts;
}

const RowReadouts& ChainForm::ShownReadouts() const
{
    return shownReadouts;
}

void ChainForm::FormCreate()
{
    Button1->setFocus();
}

} // namespace soliton
