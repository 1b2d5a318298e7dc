/*
 * Checks how the parameter window's 13 texts become a ChainParams. ParameterFields lists the
 * fields in the order ReadChainParams takes them. DefaultText gives a field's default text under a
 * separator, ReadChainParams converts a full set of texts plus the max-angle check box, and
 * FieldTip builds a field's tooltip from its row. Field 0 is read as an integer and the rest as
 * floating point values. The first field that fails is reported, its label put before the
 * conversion message.
 */
#include "tests/core/text/conversionmessage.h"
#include "text/numbertext.h"
#include "text/parameters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace soliton;

namespace {

// One text per table row, in table order, so the result is a complete input for ReadChainParams.
std::vector<std::string> DefaultTexts(char decimalSeparator)
{
    std::vector<std::string> texts;
    for (const ParameterField& field : ParameterFields)
        texts.push_back(DefaultText(field, decimalSeparator));
    return texts;
}

// The window's starting values, each the long double nearest its text.
void ExpectDefaultValues(const ChainParams& params)
{
    // Exact comparisons: each literal is the long double nearest its decimal text, which a value
    // that passed through double would generally miss in the low bits.
    EXPECT_EQ(params.Count, 22);
    EXPECT_EQ(params.ArmLength, 0.34L);
    EXPECT_EQ(params.Inertia, 0.004875L);
    EXPECT_EQ(params.Prestression, 3.7L);
    EXPECT_EQ(params.Spacing, 0.047L);
    EXPECT_EQ(params.Mass, 0.54L);
    EXPECT_EQ(params.CMPos, 0.17L);
    EXPECT_EQ(params.Scale, 300);
    EXPECT_EQ(params.Dt, 0.0001L);
    EXPECT_EQ(params.MaxAngle, 6.28L);
    EXPECT_EQ(params.InnerRadius, 0.02L);
    EXPECT_EQ(params.Mu, 0);
    EXPECT_EQ(params.AngularVelocity, 1);
    // UseMaxAngle is not among the texts; it comes from the check box argument, false in the
    // caller here.
    EXPECT_FALSE(params.UseMaxAngle);
}

TEST(ReadChainParams, ConvertsTheDefaultTextsToTheirExactValues)
{
    for (char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        // Both separators must give the same values, so the default texts contain no separator
        // except the '.' that DefaultText replaces.
        ExpectDefaultValues(ReadChainParams(DefaultTexts(separator), false, separator));
    }
}

TEST(DefaultChainParams, AreTheExactValuesOfTheDefaultTexts)
{
    // The built-in defaults must equal the parsed default texts exactly, so the two cannot drift
    // apart.
    ExpectDefaultValues(DefaultChainParams());
}

TEST(ReadChainParams, PutsEachFieldIntoItsMemberAndTakesTheCheckBox)
{
    std::vector<std::string> texts;
    // Texts "2" to "14": each member receives a distinct value, its field index plus 2, which
    // shows which text landed where.
    for (int i = 0; i < 13; ++i)
        texts.push_back(std::to_string(i + 2));
    const ChainParams params = ReadChainParams(texts, true, '.');
    EXPECT_EQ(params.Count, 2);
    EXPECT_EQ(params.ArmLength, 3);
    EXPECT_EQ(params.Inertia, 4);
    EXPECT_EQ(params.Prestression, 5);
    EXPECT_EQ(params.Spacing, 6);
    EXPECT_EQ(params.Mass, 7);
    EXPECT_EQ(params.CMPos, 8);
    EXPECT_EQ(params.Scale, 9);
    EXPECT_EQ(params.Dt, 10);
    EXPECT_EQ(params.MaxAngle, 11);
    EXPECT_EQ(params.InnerRadius, 12);
    EXPECT_EQ(params.Mu, 13);
    EXPECT_EQ(params.AngularVelocity, 14);
    EXPECT_TRUE(params.UseMaxAngle);
}

struct Refusal {
    const char* name;
    // Pairs of field index and replacement text, applied over the defaults.
    std::vector<std::pair<int, const char*>> changed; // field index, text
    char separator;
    const char* message;
};

// gtest calls this to print a parameter, so failures show the case name rather than the struct's
// bytes.
void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class ReadChainParamsRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ReadChainParamsRefusal, NamesTheFirstFieldThatDoesNotConvert)
{
    const char separator = GetParam().separator;
    std::vector<std::string> texts = DefaultTexts(separator);
    // Changes apply in listed order, so one case can alter several fields.
    for (const auto& [field, text] : GetParam().changed)
        texts[field] = text;
    EXPECT_EQ(ConversionMessage([&] { ReadChainParams(texts, false, separator); }), GetParam().message);
}

// With two bad fields only the lower index is named. Under ',' a '.' text is refused, and field 0
// refuses both a fraction and a value beyond int32_t. "1 m =" carries no colon while other labels
// do, so the punctuation belongs to each label and ReadChainParams adds only a space.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadChainParamsRefusal,
    ::testing::Values(
        Refusal{"InertiaBeforeMass", {{5, "0,5x"}, {2, "0,00x"}}, ',',
                "Moment of inertia CM: '0,00x' is not a valid floating point value"},
        Refusal{"PointDefaultsUnderComma", {{0, "22"}, {1, "0.34"}, {2, "0.004875"}}, ',',
                "Length of arm: '0.34' is not a valid floating point value"},
        Refusal{"CountAsFraction", {{0, "22.0"}, {1, "x"}}, '.', "N: '22.0' is not a valid integer value"},
        Refusal{"CountBeyond32Bits", {{0, "2147483648"}}, '.', "N: '2147483648' is not a valid integer value"},
        Refusal{"EmptyScale", {{7, ""}}, '.', "1 m = '' is not a valid floating point value"},
        Refusal{"LastField", {{12, "1 s"}}, '.', "Int. Angular velocity: '1 s' is not a valid floating point value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadChainParams, NamesEveryFieldByItsOwnLabel)
{
    // Each field gets "?" in turn, and the message must begin with that field's own label.
    for (std::size_t field = 0; field < ParameterFields.size(); ++field) {
        std::vector<std::string> texts = DefaultTexts('.');
        texts[field] = "?";
        EXPECT_EQ(ConversionMessage([&] { ReadChainParams(texts, false, '.'); }),
                  std::string(ParameterFields[field].Label) + " '?' is not a valid "
                      + (field == 0 ? "integer" : "floating point") + " value");
    }
}

TEST(ReadChainParams, RefusesAnyOtherNumberOfTexts)
{
    // 12 and 14 bracket the required count, and 0 is the empty case. A wrong count raises
    // invalid_argument, not ConversionError, and names no field.
    for (std::size_t count : {0u, 12u, 14u}) {
        const std::vector<std::string> texts(count, "1");
        try {
            ReadChainParams(texts, false, '.');
            ADD_FAILURE() << "accepted " << count << " texts";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), "ReadChainParams needs 13 texts, not " + std::to_string(count));
        }
    }
}

TEST(DefaultText, ReplacesOnlyThePoint)
{
    // Only '.' is replaced; a text without one, such as field 0's "22", comes back unchanged.
    EXPECT_EQ(DefaultText(ParameterFields[2], ','), "0,004875");
    EXPECT_EQ(DefaultText(ParameterFields[8], '.'), "0.0001");
    EXPECT_EQ(DefaultText(ParameterFields[0], ','), "22");
}

} // namespace

// Every row explains its parameter: a row added without its meaning, range
// or what lies beyond would leave a field without its tooltip.
TEST(ParameterTable, EveryRowExplainsItself)
{
    // Each row's Meaning, Range and Beyond must be non-null and longer than three characters, so
    // an empty string or a placeholder fails.
    for (const ParameterField& field : ParameterFields) {
        SCOPED_TRACE(field.Control);
        for (const char* text : {field.Meaning, field.Range, field.Beyond}) {
            ASSERT_NE(text, nullptr);
            EXPECT_GT(std::string(text).size(), 3U);
        }
    }
    // The check box row has its own Meaning and Clear texts, checked the same way.
    for (const char* text : {MaxAngleSwitch.Meaning, MaxAngleSwitch.Clear}) {
        ASSERT_NE(text, nullptr);
        EXPECT_GT(std::string(text).size(), 3U);
    }
}

// A tooltip reads as sentences: the meaning with a capital and its unit,
// where there is one, then the range and what lies beyond, a line each.
TEST(ParameterTable, TipsReadAsSentences)
{
    const struct {
        std::size_t Field;
        std::string Start;
    } cases[] = {
        {4, "Distance between neighbours, in m.\nUsually 0.01 to 0.2 m, not 0.\nBeyond that range: "},
        {11, "Axle friction coefficient.\nUsually 0 (none) to 1.\nBeyond that range: "},
        {0, "Number of pendulums.\nUsually from 2; "},
    };
    for (const auto& tip : cases) {
        const ParameterField& field = ParameterFields[tip.Field];
        // Only the opening of each tip is compared, so for field 0 the expected text stops partway
        // through the range line; the Beyond text must still appear somewhere and the tip must end
        // with a period.
        const std::string text = FieldTip(field);
        EXPECT_EQ(text.substr(0, tip.Start.size()), tip.Start);
        EXPECT_EQ(text.back(), '.');
        EXPECT_NE(text.find(field.Beyond), std::string::npos);
    }
}
