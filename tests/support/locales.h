#pragma once

#include <QLocale>

namespace soliton {

// A locale that writes decimals with a point, and one that writes them with a comma.
inline const QLocale Point(QLocale::English, QLocale::UnitedStates);
inline const QLocale Comma(QLocale::German, QLocale::Germany);

} // namespace soliton
