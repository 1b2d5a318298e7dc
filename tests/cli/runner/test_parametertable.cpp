// The parameter table against what is written by hand beside it: soliton-run's
// --help and the manual page list every parameter option in the table's
// order, with its unit and starting value, and the study and setup names are
// the table's keys.

#include "runner/options.h"
#include "setup/setupkeys.h"
#include "study/studyparameters.h"
#include "text/parameters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace soliton;

namespace {

// text as troff writes it: '-' as \- and '^' as \(ha.
std::string Troff(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '-')
            out += "\\-";
        else if (c == '^')
            out += "\\(ha";
        else
            out += c;
    }
    return out;
}

// "(unit, default text)", or "(default text)" without a unit.
std::string UnitAndDefault(const ParameterField& field)
{
    const std::string unit = field.Unit;
    return "(" + (unit.empty() ? "" : unit + ", ") + "default " + field.DefaultText + ")";
}

std::string Manual()
{
    std::ifstream in(std::filesystem::path(SOLITON_MANUAL), std::ios::binary);
    EXPECT_TRUE(in) << "cannot read the manual page";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ParameterTable, HelpListsEveryOptionInOrderWithItsUnitAndDefault)
{
    const std::string help = HelpText();
    std::size_t from = 0;
    for (const ParameterField* field : OptionFields()) {
        std::string usage = "  --" + std::string(field->Key) + (field->Member ? " X" : " N");
        usage.resize(24, ' ');
        const std::string line = usage + field->Meaning + " " + UnitAndDefault(*field) + "\n";
        const std::size_t at = help.find(line, from);
        ASSERT_NE(at, std::string::npos) << line;
        from = at + line.size();
    }
}

TEST(ParameterTable, ManualPageListsEveryOptionInOrderWithItsUnitAndDefault)
{
    const std::string manual = Manual();
    std::size_t from = 0;
    for (const ParameterField* field : OptionFields()) {
        const std::string option = ".BI " + Troff("--" + std::string(field->Key)) + (field->Member ? " \" X\"" : " \" N\"");
        const std::size_t at = manual.find(option + "\n", from);
        ASSERT_NE(at, std::string::npos) << option;
        const std::size_t lineStart = at + option.size() + 1;
        const std::string description = manual.substr(lineStart, manual.find('\n', lineStart) - lineStart);
        EXPECT_TRUE(description.ends_with(" " + Troff(UnitAndDefault(*field)) + "."))
            << option << ": " << description;
        from = lineStart;
    }
}

TEST(ParameterTable, StudiesAndSetupsNameTheParametersByTheirKeys)
{
    const auto study = StudyParameters();
    ASSERT_EQ(study.size(), OptionFields().size());
    for (std::size_t i = 0; i < study.size(); ++i) {
        EXPECT_EQ(study[i].Name, OptionFields()[i]->Key);
        EXPECT_EQ(study[i].Unit, OptionFields()[i]->Unit);
        EXPECT_EQ(study[i].Member, OptionFields()[i]->Member);
    }
    for (std::size_t i = 0; i < ParameterFields.size(); ++i)
        EXPECT_EQ(FieldKey(i), ParameterFields[i].Key);
}

// Each of the thirteen members of ChainParams but the mode is filled from one
// field, and the options are numbered 0 to 11 without a gap.
TEST(ParameterTable, EveryMemberHasOneFieldAndEveryOptionOnePlace)
{
    int counts = 0;
    std::vector<long double ChainParams::*> members;
    for (const ParameterField& field : ParameterFields) {
        if (field.Member)
            members.push_back(field.Member);
        else
            ++counts;
    }
    EXPECT_EQ(counts, 1);
    for (std::size_t i = 0; i < members.size(); ++i)
        for (std::size_t j = i + 1; j < members.size(); ++j)
            EXPECT_NE(members[i], members[j]) << i << " and " << j;
    for (std::size_t i = 0; i < OptionFields().size(); ++i) {
        ASSERT_NE(OptionFields()[i], nullptr) << "no option at place " << i;
        EXPECT_EQ(OptionFields()[i]->Option, static_cast<int>(i));
    }
}

} // namespace
