#pragma once

#include "model/chain.h"
#include "model/front.h"
#include "form/chainform.h"

#include "tests/support/locales.h"

#include <QLocale>

#include <memory>

namespace soliton {

// A new window made under the given locale, with the chain of the process
// emptied and FrontIndex at 0, as at start-up. The window before it must be
// gone: the extended engine of a window is the process's one.
inline std::unique_ptr<ChainForm> FreshWindow(const QLocale& locale = QLocale::c())
{
    QLocale::setDefault(locale);
    Sol = Soliton{};
    FrontIndex = 0;
    return std::make_unique<ChainForm>();
}

} // namespace soliton
