/*
 * Reads and writes NumPy's NPY arrays. ParseNpy checks the magic and the version, reads the header
 * length as the version gives it, parses the header's dictionary with HeaderParser, and requires
 * the data to be exactly the shape's count times the size ItemSize gives the type. The typed
 * readers then take the NpyArray, check its type and decode its elements, so ParseNpy comes first,
 * and Data views the caller's bytes, which must outlive it. FormatNpy writes a version 1.0 file
 * around element bytes from ExtendedBytes, DoubleBytes or TextBytes.
 */
#include "state/npy.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>

namespace soliton {

// Elements are read and written with memcpy in the machine's own order, so this keeps that order
// equal to the '<' little-endian order the types name.
static_assert(std::endian::native == std::endian::little, "state files are written in little-endian order");

namespace {

// Six bytes; the version's two bytes follow them at offsets 6 and 7.
constexpr std::string_view Magic = "\x93NUMPY";

// The bytes of one 80-bit value in memory: the significand's eight, then the
// sign and exponent's two; the rest of its 16 are padding.
constexpr std::size_t ExtendedSignificant = 10;
// The step between '<f16' elements, and ItemSize's size for that type.
constexpr std::size_t ExtendedSize = 16;

// The header's Python dictionary, as NumPy writes it:
//   {'descr': '<f8', 'fortran_order': False, 'shape': (3,), }
// Keys and text in single or double quotes, blanks anywhere between tokens.
class HeaderParser {
public:
    // The parser views text without owning it, and at is its position in text, moved past each
    // token it takes.
    explicit HeaderParser(std::string_view text) : text(text) {}

    NpyArray Parse()
    {
        // Expect and Take skip blanks first, so blanks may stand before any token.
        Expect('{');
        std::optional<std::string> type;
        std::optional<bool> fortran;
        std::optional<std::vector<std::uint64_t>> shape;
        // The loop ends at '}', either before a key or after a key's trailing comma, as in "(3,),
        // }"; each key may come once, so a second descr is refused as well as an unknown key.
        while (!Take('}')) {
            const std::string key = Quoted();
            Expect(':');
            if (key == "descr" && !type) {
                type = Quoted();
            } else if (key == "fortran_order" && !fortran) {
                fortran = Boolean();
            } else if (key == "shape" && !shape) {
                shape = Shape();
            } else {
                throw NpyError("its header has the key '" + key + "' twice or one NumPy does not write");
            }
            // Without a comma the dictionary must end here, so "'descr': '<f8' 'shape': ..." is
            // refused.
            if (!Take(',')) {
                Expect('}');
                break;
            }
        }
        // Blanks also takes the newline that ends the padding, so only a header with something
        // after its '}' other than blanks is refused.
        Blanks();
        if (at != text.size())
            throw NpyError("its header goes on after its dictionary");
        // All three keys must appear, though only descr and shape go into the result.
        if (!type || !fortran || !shape)
            throw NpyError("its header lacks one of descr, fortran_order and shape");
        NpyArray array;
        array.Type = *type;
        array.Shape = *shape;
        return array;
    }

private:
    void Blanks()
    {
        // Space, newline and tab only, the blanks NumPy writes.
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\t'))
            ++at;
    }

    bool Take(char c)
    {
        Blanks();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }

    void Expect(char c)
    {
        if (!Take(c))
            throw NpyError(std::string("its header does not parse: '") + c + "' expected at byte " +
                           std::to_string(at));
    }

    std::string Quoted()
    {
        Blanks();
        if (at >= text.size() || (text[at] != '\'' && text[at] != '"'))
            throw NpyError("its header does not parse: a quoted text expected at byte " + std::to_string(at));
        // No escapes are read: the text runs to the next quote of the same kind, and a text of
        // more than 64 characters is refused as not closed.
        const char quote = text[at++];
        const std::size_t end = text.find(quote, at);
        if (end == std::string_view::npos || end - at > 64)
            throw NpyError("its header does not parse: a quoted text is not closed");
        std::string value(text.substr(at, end - at));
        at = end + 1;
        return value;
    }

    bool Boolean()
    {
        Blanks();
        // substr clips at the end of text, so a word cut short fails the comparison instead of
        // reading past it.
        for (const auto& [word, value] : {std::pair<std::string_view, bool>{"True", true}, {"False", false}})
            if (text.substr(at, word.size()) == word) {
                at += word.size();
                return value;
            }
        throw NpyError("its header does not parse: True or False expected at byte " + std::to_string(at));
    }

    std::vector<std::uint64_t> Shape()
    {
        Expect('(');
        std::vector<std::uint64_t> shape;
        // "()" gives an empty shape, a 0-d array; "(3,)" gives {3}; a second size is refused at
        // once.
        while (!Take(')')) {
            Blanks();
            std::uint64_t size = 0;
            const std::size_t first = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                const unsigned digit = static_cast<unsigned>(text[at++] - '0');
                // Refuses before the multiplication: size * 10 + digit exceeds the 64-bit maximum
                // exactly when size exceeds (max - digit) / 10, by integer division.
                if (size > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
                    throw NpyError("its shape has a size beyond 64 bits");
                size = size * 10 + digit;
            }
            // No digit at the position: a sign, a letter or a stray comma, as in "(,)".
            if (at == first)
                throw NpyError("its header does not parse: a size expected in the shape at byte " +
                               std::to_string(at));
            shape.push_back(size);
            if (shape.size() > 1)
                throw NpyError("it has more than one dimension");
            if (!Take(',')) {
                Expect(')');
                break;
            }
        }
        return shape;
    }

    std::string_view text;
    std::size_t at = 0;
};

// The bytes of one element of each type a state holds; any other type is refused before the data
// is measured.
std::size_t ItemSize(const std::string& type)
{
    if (type == "<f16")
        return ExtendedSize;
    if (type == "<f8" || type == "<i8")
        return 8;
    if (type == "<i4")
        return 4;
    if (type == "|b1")
        return 1;
    // "<U" with one to three digits, four bytes per character as UTF-32: "<U13" takes 52 bytes;
    // "<U0" takes none.
    if (type.starts_with("<U") && type.size() > 2 && type.size() <= 5 &&
        std::all_of(type.begin() + 2, type.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 4 * static_cast<std::size_t>(std::stoul(type.substr(2)));
    throw NpyError("its elements are of type '" + type + "', which no entry of a state has");
}

void ExpectType(const NpyArray& array, std::string_view type)
{
    if (array.Type != type)
        throw NpyError("its elements are of type '" + array.Type + "', not '" + std::string(type) + "'");
}

// memcpy reads a value at any byte offset, aligned or not, where a cast pointer would not be
// allowed.
template <class T>
T Load(const char* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

} // namespace

NpyArray ParseNpy(std::string_view bytes)
{
    // Ten bytes cover the magic, the two version bytes and a version 1 header length.
    if (bytes.size() < 10 || bytes.substr(0, Magic.size()) != Magic)
        throw NpyError("it is not a NumPy array: its first bytes are not the NPY magic");
    const auto major = static_cast<unsigned char>(bytes[6]);
    const auto minor = static_cast<unsigned char>(bytes[7]);
    if (major < 1 || major > 3 || minor != 0)
        throw NpyError("it is an NPY file of version " + std::to_string(major) + "." + std::to_string(minor) +
                       ", not 1.0, 2.0 or 3.0");
    std::size_t headerSize = 0;
    std::size_t headerStart = 10;
    if (major == 1) {
        // Version 1 gives the header length in two little-endian bytes: 0x76 then 0x00 is 118.
        headerSize = static_cast<unsigned char>(bytes[8]) | static_cast<std::size_t>(static_cast<unsigned char>(bytes[9])) << 8;
    } else {
        if (bytes.size() < 12)
            throw NpyError("it is cut short in its header");
        // Versions 2 and 3 give it in four little-endian bytes, from offset 8; the loop takes the
        // highest byte first and shifts each one down, and the header starts at 12.
        for (int i = 3; i >= 0; --i)
            headerSize = headerSize << 8 | static_cast<unsigned char>(bytes[8 + static_cast<std::size_t>(i)]);
        headerStart = 12;
    }
    // bytes.size() is at least headerStart here, so the subtraction cannot wrap.
    if (headerSize > bytes.size() - headerStart)
        throw NpyError("it is cut short in its header");
    NpyArray array = HeaderParser(bytes.substr(headerStart, headerSize)).Parse();
    // Everything after the header is data; its size is checked below against the shape.
    array.Data = bytes.substr(headerStart + headerSize);
    const std::size_t item = ItemSize(array.Type);
    // A 0-d array holds one element.
    const std::uint64_t count = array.Shape.empty() ? 1 : array.Shape[0];
    // Checked before count * item is formed, so the product cannot wrap; an item of 0 ("<U0")
    // skips the test, and its data must then be empty.
    if (item != 0 && count > std::numeric_limits<std::uint64_t>::max() / item)
        throw NpyError("its shape promises more bytes than 64 bits can count");
    if (count * item != array.Data.size())
        throw NpyError("its shape promises " + std::to_string(count) + " elements (" + std::to_string(count * item) +
                       " bytes), but it holds " + std::to_string(array.Data.size()) + " bytes");
    return array;
}

std::string FormatNpy(std::string_view type, const std::vector<std::uint64_t>& shape, std::string_view data)
{
    std::string dimensions;
    // Each size gets a comma after it; for more than one size the last is dropped, so one size
    // gives "(3,)" as Python writes a 1-tuple, none gives "()" and two give "(2,3)".
    for (const std::uint64_t size : shape)
        dimensions += std::to_string(size) + ",";
    if (shape.size() > 1)
        dimensions.pop_back();
    std::string header =
        "{'descr': '" + std::string(type) + "', 'fortran_order': False, 'shape': (" + dimensions + "), }";
    // NumPy pads with blanks to a multiple of 64 bytes, a newline last.
    const std::size_t unpadded = Magic.size() + 4 + header.size() + 1;
    header.append((64 - unpadded % 64) % 64, ' ');
    header += '\n';
    std::string bytes(Magic);
    bytes += '\x01';
    bytes += '\x00';
    // The header length, newline included, in two little-endian bytes, as version 1 reads it back.
    bytes += static_cast<char>(header.size() & 0xff);
    bytes += static_cast<char>(header.size() >> 8);
    bytes += header;
    bytes += data;
    return bytes;
}

std::string ExtendedBytes(const std::vector<long double>& values)
{
    // The string starts zeroed and only each value's ten bytes are copied in, so the six padding
    // bytes are always zero.
    std::string bytes(values.size() * ExtendedSize, '\0');
    for (std::size_t i = 0; i < values.size(); ++i)
        std::memcpy(&bytes[i * ExtendedSize], &values[i], ExtendedSignificant);
    return bytes;
}

std::string DoubleBytes(const std::vector<long double>& values)
{
    std::string bytes(values.size() * sizeof(double), '\0');
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The conversion rounds each long double to the nearest double.
        const double value = static_cast<double>(values[i]);
        std::memcpy(&bytes[i * sizeof value], &value, sizeof value);
    }
    return bytes;
}

std::vector<long double> ExtendedValues(const NpyArray& array)
{
    ExpectType(array, "<f16");
    // ParseNpy made the data an exact multiple of 16 bytes for '<f16', so no element is cut short.
    std::vector<long double> values(array.Data.size() / ExtendedSize);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const char* bytes = array.Data.data() + i * ExtendedSize;
        const auto significand = Load<std::uint64_t>(bytes);
        // The low 15 bits of the two bytes after the significand; the sign bit is masked off.
        const auto exponent = static_cast<unsigned>(Load<std::uint16_t>(bytes + 8) & 0x7fff);
        const bool integerBit = (significand >> 63) != 0;
        // The x87 sets the integer bit exactly when the exponent is not 0;
        // other encodings are not numbers it produces or takes.
        if (integerBit != (exponent != 0))
            throw NpyError("its element " + std::to_string(i) +
                           " is not a valid 80-bit number (an unnormal or pseudo-denormal encoding)");
        // Zeroed first so the padding bytes of the long double do not hold whatever was in memory.
        long double value = 0;
        std::memcpy(&value, bytes, ExtendedSignificant);
        values[i] = value;
    }
    return values;
}

std::vector<long double> DoubleValues(const NpyArray& array)
{
    ExpectType(array, "<f8");
    std::vector<long double> values(array.Data.size() / sizeof(double));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = Load<double>(array.Data.data() + i * sizeof(double));
    return values;
}

std::vector<std::int64_t> IntegerValues(const NpyArray& array)
{
    if (array.Type != "<i8" && array.Type != "<i4")
        throw NpyError("its elements are of type '" + array.Type + "', not an integer type ('<i8' or '<i4')");
    // A '<i4' element is sign-extended to 64 bits by the conversion from int32_t.
    const std::size_t size = array.Type == "<i8" ? 8 : 4;
    std::vector<std::int64_t> values(array.Data.size() / size);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = size == 8 ? Load<std::int64_t>(array.Data.data() + i * 8)
                              : Load<std::int32_t>(array.Data.data() + i * 4);
    return values;
}

std::vector<bool> BoolValues(const NpyArray& array)
{
    ExpectType(array, "|b1");
    std::vector<bool> values(array.Data.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto byte = static_cast<unsigned char>(array.Data[i]);
        // Any byte other than 0 or 1 is refused rather than read as true.
        if (byte > 1)
            throw NpyError("its element " + std::to_string(i) + " is the byte " + std::to_string(byte) +
                           ", not a boolean's 0 or 1");
        values[i] = byte == 1;
    }
    return values;
}

std::string TextValue(const NpyArray& array)
{
    // Only a 0-d text: one string of up to n characters.
    if (!array.Type.starts_with("<U") || !array.Shape.empty())
        throw NpyError("it is not a text: its elements are of type '" + array.Type + "'");
    std::string text;
    // ParseNpy made the data a multiple of four bytes for a '<U' type, so every four-byte load
    // lies within it.
    for (std::size_t i = 0; i < array.Data.size(); i += 4) {
        const auto code = Load<std::uint32_t>(array.Data.data() + i);
        // NumPy pads a text shorter than n with zero code points, so the first zero ends the text.
        if (code == 0)
            break;
        // Only printable ASCII, 0x20 to 0x7e, is taken, so each code fits in one char.
        if (code < 0x20 || code > 0x7e)
            throw NpyError("its text holds a character (code " + std::to_string(code) +
                           ") that no name of a state has");
        text += static_cast<char>(code);
    }
    return text;
}

std::string TextType(std::size_t size)
{
    return "<U" + std::to_string(size);
}

std::string TextBytes(std::string_view text)
{
    std::string bytes(text.size() * 4, '\0');
    // Each character goes in the low byte of its four, little-endian UTF-32, the other three
    // staying zero; the size is exactly TextType(text.size()) characters, so no padding is needed.
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i * 4] = text[i];
    return bytes;
}

} // namespace soliton
