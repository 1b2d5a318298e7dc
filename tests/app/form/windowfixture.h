#pragma once

#include "form/chainform.h"

#include "tests/support/locales.h"

#include <QLocale>

#include <memory>

namespace soliton {

// A new window made under the given locale, with a chain of its own as at
// start-up.
inline std::unique_ptr<ChainForm> FreshWindow(const QLocale& locale = QLocale::c())
{
    QLocale::setDefault(locale);
    return std::make_unique<ChainForm>();
}

} // namespace soliton
