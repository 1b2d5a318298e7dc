#include "form/captiononframestyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace soliton {

namespace {

// Room left clear of the frame line on each side of the caption.
constexpr int CaptionGap = 2;

// The least distance from the box's left edge to its caption, so that the
// frame's corner shows before it.
constexpr int CaptionIndent = 8;

} // namespace

CaptionOnFrameStyle::CaptionOnFrameStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void CaptionOnFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                             QPainter* painter, const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box || box->text.isEmpty()
        || (box->subControls & SC_GroupBoxCheckBox)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }

    QRect caption = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
    caption.moveLeft(std::max(caption.left(), option->rect.left() + CaptionIndent));
    const QRect frame = option->rect.adjusted(0, caption.center().y(), -1, -1);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(option->palette.color(QPalette::Mid));
    painter->setClipRegion(QRegion(option->rect) - caption.adjusted(-CaptionGap, 0, CaptionGap, 0));
    painter->drawRect(frame);
    painter->restore();

    drawItemText(painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic, option->palette,
                 option->state & State_Enabled, box->text, QPalette::WindowText);
}

} // namespace soliton
