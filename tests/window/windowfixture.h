#pragma once

#include "model/chain.h"
#include "model/front.h"
#include "ui/unit1.h"

#include <QLocale>

#include <memory>

// A locale that writes decimals with a point, and one that writes them with a comma.
inline const QLocale Point(QLocale::English, QLocale::UnitedStates);
inline const QLocale Comma(QLocale::German, QLocale::Germany);

// A new window made under the given locale, with the chain of the process
// emptied and FrontIndex at 0, as at start-up.
inline std::unique_ptr<TForm1> FreshWindow(const QLocale& locale = QLocale::c())
{
    QLocale::setDefault(locale);
    Sol = Soliton{};
    FrontIndex = 0;
    return std::make_unique<TForm1>();
}
