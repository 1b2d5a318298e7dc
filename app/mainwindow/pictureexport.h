#pragma once

#include <QString>

namespace soliton {

class ImageView;

// Throws std::runtime_error when the image holds no picture yet, before the
// first Reset.
void CheckPicture(const ImageView& image);

// Writes the picture of the row as a PNG file at path: the image control's
// bitmap, at the screen's device pixel ratio, with a resolution that makes it
// 900 x 449 at the ratio's size. The file is replaced only once the whole new
// one is written. Throws std::runtime_error as CheckPicture does, or naming
// the file when it cannot be written.
void SavePicture(const ImageView& image, const QString& path);

} // namespace soliton
