#pragma once

namespace soliton {

// The decimal separator of the user's locale (QLocale's default), with which
// the window reads and shows numbers. Number texts are plain ASCII; a locale
// whose separator is not a single ASCII character (Arabic writes U+066B) gets
// the point, for reading and showing alike, so the two always agree.
char DecimalSeparator();

} // namespace soliton
