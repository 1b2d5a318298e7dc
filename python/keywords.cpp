/*
 * Derives the Python keyword names of the chain's parameters from the option fields soliton-run
 * parses, with each '-' turned into '_'. It also pairs each name with the address of its value in
 * a ChainParams.
 */
#include "python/keywords.h"

#include "text/parameters.h"

namespace soliton {

std::vector<std::string> ParameterKeywords()
{
    std::vector<std::string> keywords;
    for (const ParameterField* field : OptionFields()) {
        std::string keyword = field->Key;
        for (char& c : keyword)
            if (c == '-')
                c = '_';
        keywords.push_back(keyword);
    }
    return keywords;
}

std::vector<KeywordValue> ParameterValues(const ChainParams& params)
{
    const std::vector<std::string> keywords = ParameterKeywords();
    const auto fields = OptionFields();
    std::vector<KeywordValue> values;
    for (std::size_t f = 0; f < fields.size(); ++f)
        values.push_back({keywords[f], fields[f]->Member ? &(params.*(fields[f]->Member)) : nullptr});
    return values;
}

} // namespace soliton
