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

} // namespace soliton
