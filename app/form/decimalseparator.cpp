/*
 * Reads the default QLocale's decimal point and narrows it to one char, falling back to '.'.
 */
#include "form/decimalseparator.h"

#include <QLocale>
#include <QString>

namespace soliton {

char DecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    if (separator.size() == 1 && separator[0].unicode() < 0x80)
        return static_cast<char>(separator[0].unicode());
    return '.';
}

} // namespace soliton
