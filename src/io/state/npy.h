#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace soliton {

// NumPy's array file format (NPY), for the arrays of a state file: a header
// naming the element type, the order and the shape, then the elements. Only
// what NumPy writes for the arrays a state holds is read: 0-d and 1-d arrays
// of 80-bit long doubles ('<f16', x86-64's long double in 16 bytes), doubles
// ('<f8'), 32- and 64-bit integers ('<i4', '<i8'), booleans ('|b1') and
// text ('<Un', UTF-32).

// An array that cannot be read; the message says what is wrong with it.
class NpyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One array as read: its element type as NumPy names it ("<f16"), its shape
// (empty for a 0-d array) and its elements' bytes, which the header's type
// and shape account for exactly.
struct NpyArray {
    std::string Type;
    std::vector<std::uint64_t> Shape;
    std::string_view Data;
};

// The array in bytes (which it refers to). Throws NpyError for bytes that are
// not an array of this format: a wrong magic, a header that is cut short or
// does not parse, an element type of another kind, more than one dimension,
// or elements more or fewer than the shape says.
NpyArray ParseNpy(std::string_view bytes);

// The NPY file (version 1.0) of an array of type with shape and the
// elements' bytes data, its header padded to 64 bytes as NumPy pads it.
std::string FormatNpy(std::string_view type, const std::vector<std::uint64_t>& shape, std::string_view data);

// The element bytes of values: '<f16' holds each long double's ten bytes
// followed by six zero bytes, so that equal values give equal bytes; '<f8'
// each double's eight.
std::string ExtendedBytes(const std::vector<long double>& values);
std::string DoubleBytes(const std::vector<long double>& values);

// The elements of array, which must be of the type each names, as values.
// Throws NpyError for another type, and for an 80-bit element that is not a
// number the x87 takes (an unnormal, a pseudo-denormal, a pseudo-infinity).
std::vector<long double> ExtendedValues(const NpyArray& array);
std::vector<long double> DoubleValues(const NpyArray& array);
// '<i8' or '<i4'.
std::vector<std::int64_t> IntegerValues(const NpyArray& array);
// '|b1', each byte 0 or 1.
std::vector<bool> BoolValues(const NpyArray& array);
// A 0-d '<Un' array of ASCII text, the NULs that pad it dropped.
std::string TextValue(const NpyArray& array);

// The NPY type of ASCII text of size characters: "<U" and the size.
std::string TextType(std::size_t size);
// text as the elements of a 0-d array of TextType(text.size()).
std::string TextBytes(std::string_view text);

} // namespace soliton
