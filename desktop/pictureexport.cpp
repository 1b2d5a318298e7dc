/*
 * Saves the picture an ImageView holds as a PNG file through WriteWholeFile; CheckPicture turns a
 * missing picture into an error the user can read.
 */
#include "desktop/pictureexport.h"

#include "ui/imageview.h"
#include "desktop/savefile.h"

#include <QImage>
#include <QSaveFile>

#include <cmath>
#include <stdexcept>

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
    // The dots-per-metre are multiplied by the device pixel ratio: with ratio 2, 3780 becomes
    // 7560, so the file's doubled pixels print at the picture's logical size.
    picture.setDotsPerMeterX(static_cast<int>(std::lround(picture.dotsPerMeterX() * ratio)));
    picture.setDotsPerMeterY(static_cast<int>(std::lround(picture.dotsPerMeterY() * ratio)));
    WriteWholeFile(path, [&picture](QSaveFile& file) { return picture.save(&file, "PNG"); });
}
