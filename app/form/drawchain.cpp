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
void DrawPicture(ChainForm& form, std::optional<std::int32_t> front)
{
    // Refused before the canvas is asked for, which would make the bitmap.
    if (form.Chain().Count() == 0)
        throw std::logic_error("DrawChain needs a chain");
    ImageView& image = *form.Image1;
    DrawRowPicture(image.GetCanvas(), image.width(), image.height(), form.Chain(), image.View(), image.Drawn(),
                   image.Held(), front);
}

} // namespace

RowReadouts DrawChain(ChainForm& form)
{
    DrawPicture(form, std::nullopt);
    const Engine& chain = form.Chain();
    // Each readout is formed just before its caption is set, so that a fault
    // leaves the captions already set.
    RowReadouts readouts;
    readouts.Front = chain.Front();
    readouts.Time = chain.Time();
    ShowReadout(form.LabelTime, "Time : ", readouts.Time, " s");
    readouts.Kinetic = chain.KineticEnergy();
    ShowReadout(form.LabelEnergy, "Kinetic Energy : ", readouts.Kinetic, " J");
    readouts.Potential = chain.PotentialEnergy();
    ShowReadout(form.LabelPotentialEnergy, "Potential Energy : ", readouts.Potential, " J");
    readouts.Spring = chain.SpringEnergy();
    ShowReadout(form.LabelSpringEnergy, "Energy in springs : ", readouts.Spring, " J");
    return readouts;
}

void DrawChain(ChainForm& form, const RowReadouts& readouts)
{
    DrawPicture(form, readouts.Front);
    ShowReadout(form.LabelTime, "Time : ", readouts.Time, " s");
    ShowReadout(form.LabelEnergy, "Kinetic Energy : ", readouts.Kinetic, " J");
    ShowReadout(form.LabelPotentialEnergy, "Potential Energy : ", readouts.Potential, " J");
    ShowReadout(form.LabelSpringEnergy, "Energy in springs : ", readouts.Spring, " J");
}

void RedrawPicture(ChainForm& form)
{
    DrawPicture(form, form.Chain().Front());
}

} // namespace soliton
