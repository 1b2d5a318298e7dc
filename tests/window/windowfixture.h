#pragma once

#include "chain.h"
#include "front.h"
#include "parameters.h"
#include "unit1.h"

#include <QLocale>

#include <memory>
#include <string>
#include <vector>

// A new window made under the given locale, with the chain of the process
// emptied and FrontIndex at 0, as at start-up.
inline std::unique_ptr<TForm1> FreshWindow(const QLocale& locale = QLocale::c())
{
    QLocale::setDefault(locale);
    Sol = Soliton{};
    FrontIndex = 0;
    return std::make_unique<TForm1>();
}

// The parameters of the window's default texts.
inline ChainParams DefaultParams()
{
    std::vector<std::string> texts;
    for (const ParameterField& field : ParameterFields)
        texts.push_back(DefaultText(field, '.'));
    return ReadChainParams(texts, false, '.');
}
