#include "form/drawchain.h"

#include "model/engine.h"
#include "picture/rowpicture.h"
#include "text/numbertext.h"
#include "form/decimalseparator.h"
#include "form/imageview.h"
#include "form/chainform.h"

#include <QLabel>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace soliton {

namespace {

// Sets the caption to prefix, the quantity rounded to four decimals, suffix;
// the label keeps its height and takes the width of its text.
void ShowReadout(QLabel* label, const char* prefix, long double quantity, const char* suffix)
{
    label->setText(QString::fromLatin1(prefix) + QString::fromStdString(FormatReadout(quantity, DecimalSeparator()))
                   + QString::fromLatin1(suffix));
    label->resize(label->sizeHint().width(), label->height());
}

// The picture of the row through the image's view; the front is found while
// drawing unless it is known.
void DrawPicture(std::optional<std::int32_t> front)
{
    // Refused before the canvas is asked for, which would make the bitmap.
    if (Form1->Chain().Count() == 0)
        throw std::logic_error("DrawChain needs a chain");
    ImageView& image = *Form1->Image1;
    DrawRowPicture(image.GetCanvas(), image.width(), image.height(), Form1->Chain(), image.View(), image.Drawn(),
                   image.Held(), front);
}

// What the last drawing showed.
RowReadouts shown;

} // namespace

void DrawChain()
{
    DrawPicture(std::nullopt);
    const Engine& chain = Form1->Chain();
    // Each readout is formed just before its caption is set, so that a fault
    // leaves the captions already set.
    RowReadouts readouts;
    readouts.Front = chain.Front();
    readouts.Time = chain.Time();
    ShowReadout(Form1->LabelTime, "Time : ", readouts.Time, " s");
    readouts.Kinetic = chain.KineticEnergy();
    ShowReadout(Form1->LabelEnergy, "Kinetic Energy : ", readouts.Kinetic, " J");
    readouts.Potential = chain.PotentialEnergy();
    ShowReadout(Form1->LabelPotentialEnergy, "Potential Energy : ", readouts.Potential, " J");
    readouts.Spring = chain.SpringEnergy();
    ShowReadout(Form1->LabelSpringEnergy, "Energy in springs : ", readouts.Spring, " J");
    shown = readouts;
}

void DrawChain(const RowReadouts& readouts)
{
    DrawPicture(readouts.Front);
    ShowReadout(Form1->LabelTime, "Time : ", readouts.Time, " s");
    ShowReadout(Form1->LabelEnergy, "Kinetic Energy : ", readouts.Kinetic, " J");
    ShowReadout(Form1->LabelPotentialEnergy, "Potential Energy : ", readouts.Potential, " J");
    ShowReadout(Form1->LabelSpringEnergy, "Energy in springs : ", readouts.Spring, " J");
    shown = readouts;
}

const RowReadouts& ShownReadouts()
{
    return shown;
}

void RedrawPicture()
{
    DrawPicture(Form1->Chain().Front());
}

} // namespace soliton
