/*
 * Collects one line of palette indices per row written, each row binned into ColumnBinning's
 * columns. At Save it wraps those bytes in an indexed image with the cyclic palette, encodes a PNG
 * in memory and writes the file in one piece.
 */
#include "runner/mapimage.h"

#include "analysis/colourmap.h"
#include "files/wholefile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>

namespace soliton {

MapImage::MapImage(std::int32_t pendulums, std::int32_t maxColumns) : binning(pendulums, maxColumns) {}

void MapImage::AddLine(std::span<const long double> angles)
{
    // Grows the buffer by exactly one line of Columns() bytes and lets the binning colour only
    // that new tail, so earlier lines stay as they were.
    const std::size_t start = indices.size();
    indices.resize(start + static_cast<std::size_t>(binning.Columns()));
    binning.Colour(angles, std::span<std::uint8_t>(indices).subspan(start));
}

std::int64_t MapImage::Lines() const
{
    // Each AddLine adds Columns() bytes, so the division is exact: three rows of 512 columns hold
    // 1536 bytes, three lines.
    return static_cast<std::int64_t>(indices.size() / static_cast<std::size_t>(binning.Columns()));
}

void MapImage::Save(const std::string& file) const
{
    if (Lines() == 0)
        throw MapError("Cannot write the map to '" + file + "': the run wrote no rows");
    // The image reads the lines in place; the writer converts nothing.
    QImage image(indices.data(), binning.Columns(), static_cast<int>(Lines()), binning.Columns(),
                 QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const std::uint32_t colour : CyclicPalette())
        colours.append(colour);
    image.setColorTable(colours);
    // The PNG is encoded into memory first, so a failed encoding throws before WriteWholeFile is
    // called and the file is not touched.
    QByteArray png;
    QBuffer buffer(&png);
    QImageWriter writer(&buffer, "png");
    if (!buffer.open(QIODevice::WriteOnly) || !writer.write(image))
        throw MapError("Cannot write the map to '" + file + "': " + writer.errorString().toStdString());
    try {
        WriteWholeFile(file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    } catch (const WriteError& e) {
        throw MapError("Cannot write the map to '" + file + "': " + e.what());
    }
}

} // namespace soliton
