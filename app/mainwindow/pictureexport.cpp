/*
 * Checks that the image control holds a picture, encodes it as PNG bytes in memory and hands them
 * to SaveFile, which replaces the file on disk.
 */
#include "mainwindow/pictureexport.h"

#include "form/imageview.h"
#include "mainwindow/savefile.h"
#include "text/numbertext.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cmath>
#include <stdexcept>

namespace soliton {

void CheckPicture(const ImageView& image)
{
    if (image.Picture().isNull())
        throw std::runtime_error("There is no picture to save yet: press Reset first");
}

void SavePicture(const ImageView& image, const QString& path)
{
    CheckPicture(image);

    QImage picture = image.Picture();
    const qreal ratio = picture.devicePixelRatio();
    // Scaling the resolution by the ratio keeps the picture's physical size at its logical size:
    // at ratio 2, 3780 dots per metre become 7560.
    picture.setDotsPerMeterX(static_cast<int>(std::lround(picture.dotsPerMeterX() * ratio)));
    picture.setDotsPerMeterY(static_cast<int>(std::lround(picture.dotsPerMeterY() * ratio)));
    QByteArray png;
    // Encoding into memory first means a failed encoding leaves the file untouched.
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        throw std::runtime_error("Cannot write " + Quoted(path.toStdString()) + ": the picture could not be made");
    SaveFile(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

} // namespace soliton
