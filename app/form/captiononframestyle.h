#pragma once

#include <QProxyStyle>

namespace soliton {

// The style of the window's group boxes: the application's style, except that
// a group box's caption sits on its frame line, the frame running round the
// box from the middle of the caption down. Styles such as Fusion draw the
// caption above a frame that starts a caption's height lower, which would put
// the frame line through the first row of fields, placed for a caption on the
// line.
class CaptionOnFrameStyle : public QProxyStyle {
public:
    // A proxy of the application's style as it is now.
    CaptionOnFrameStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

} // namespace soliton
