#pragma once

#include "form/chainform.h"
#include "model/extendedengine.h"

#include <QApplication>

#include <stdexcept>

namespace soliton {

// The extended chain of the one window alive, to look into or to set up by
// hand. Throws std::logic_error when there is no window, more than one, or
// one whose chain is not extended.
inline ExtendedEngine& WindowChain()
{
    ChainForm* found = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* form = qobject_cast<ChainForm*>(widget)) {
            if (found != nullptr)
                throw std::logic_error("more than one window is alive");
            found = form;
        }
    if (found == nullptr)
        throw std::logic_error("no window is alive");
    auto* engine = dynamic_cast<ExtendedEngine*>(&found->Chain());
    if (engine == nullptr)
        throw std::logic_error("the window's chain is not extended");
    return *engine;
}

// Its row.
inline Soliton& WindowRow()
{
    return WindowChain().Row();
}

} // namespace soliton
