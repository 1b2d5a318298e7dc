// Reading the kink dialog's texts: the locale's separator, a clear refusal
// naming the field or the limit, and the ranges and starting texts the
// dialog shows.

#include "playcommands/kinkentry.h"
#include "text/numbertext.h"
#include "text/parameters.h"
#include "analysis/theory.h"

#include <gtest/gtest.h>

#include <string>

using namespace soliton;

namespace {

// The window's default chain: 22 pendulums 0.047 m apart, a row of 0.987 m,
// c0 = 2.031 m/s.
ChainParams Row()
{
    return DefaultChainParams();
}

struct Accepted {
    const char* Name;
    Twist Kind;
    KinkTexts Texts;
    char Separator;
    long double Position;
    long double Speed;
};

class ReadsAPlacement : public testing::TestWithParam<Accepted> {};

TEST_P(ReadsAPlacement, WithTheLocalesSeparator)
{
    const Accepted& c = GetParam();
    const KinkPlacement placement = ReadKinkPlacement(c.Kind, c.Texts, Row(), c.Separator);
    EXPECT_EQ(placement.Kind, c.Kind);
    EXPECT_EQ(placement.Position, c.Position);
    EXPECT_EQ(placement.Speed, c.Speed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsAPlacement,
    testing::Values(Accepted{"Point", Twist::Kink, {"0.5", "-1.25"}, '.', 0.5L, -1.25L},
                    Accepted{"Comma", Twist::Antikink, {"0,5", "1,25"}, ',', 0.5L, 1.25L},
                    Accepted{"Blanks", Twist::Kink, {" 0.25 ", "\t0"}, '.', 0.25L, 0.0L},
                    Accepted{"FirstPendulum", Twist::Kink, {"0", "0"}, '.', 0.0L, 0.0L},
                    Accepted{"NearTheEnd", Twist::Antikink, {"0.98", "2"}, '.', 0.98L, 2.0L},
                    Accepted{"Exponent", Twist::Kink, {"5e-1", "-2E0"}, '.', 0.5L, -2.0L}),
    [](const testing::TestParamInfo<Accepted>& info) { return std::string(info.param.Name); });

struct Refused {
    const char* Name;
    KinkTexts Texts;
    char Separator;
    std::vector<std::string> Said; // each must appear in the message
};

class RefusesAPlacement : public testing::TestWithParam<Refused> {};

TEST_P(RefusesAPlacement, NamingTheFieldOrTheLimit)
{
    const Refused& c = GetParam();
    try {
        ReadKinkPlacement(Twist::Antikink, c.Texts, Row(), c.Separator);
        FAIL() << "accepted";
    } catch (const std::invalid_argument& error) {
        const std::string message = error.what();
        for (const std::string& said : c.Said)
            EXPECT_NE(message.find(said), std::string::npos) << "'" << said << "' not in: " << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RefusesAPlacement,
    testing::Values(
        Refused{"WordForPosition", {"middle", "0"}, '.', {"Position along the row: 'middle' is not a valid"}},
        Refused{"EmptySpeed", {"0.5", ""}, '.', {"Speed: '' is not a valid floating point value"}},
        Refused{"PointUnderACommaLocale", {"0.5", "0"}, ',', {"Position along the row: '0.5'"}},
        Refused{"CommaUnderAPointLocale", {"0.5", "1,5"}, '.', {"Speed: '1,5'"}},
        Refused{"BeforeTheRow", {"-0.01", "0"}, '.', {"antikink's position -0.01 m", "from 0 to 0.987 m"}},
        Refused{"BeyondTheRow", {"0.988", "0"}, '.', {"antikink's position 0.988 m", "not on the row"}},
        Refused{"AtTheWaveSpeed", {"0.5", "2.0313"}, '.', {"antikink's speed 2.0313 m/s", "c0 = 2.03"}},
        Refused{"BackwardsTooFast", {"0.5", "-3"}, '.', {"speed -3 m/s", "below the wave speed"}},
        Refused{"BeyondLongDouble", {"1e5000", "0"}, '.', {"Position along the row: '1e5000'"}}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.Name); });

// The dialog starts a quarter of the way down the row, at rest, and shows the
// limits of the row it will place the kink on.
TEST(KinkDialogTexts, StartAtAQuarterOfTheRowAndShowItsLimits)
{
    ChainParams params = Row();
    params.Count = 201;
    const long double c0 = CharacteristicFigures(params).WaveSpeed;
    const KinkTexts suggested = SuggestedKink(params, ',');
    EXPECT_EQ(suggested.Position, "2,35");
    EXPECT_EQ(suggested.Speed, "0");
    const KinkLimits limits = LimitsOf(params);
    EXPECT_EQ(limits.Length, 200 * params.Spacing);
    EXPECT_EQ(limits.WaveSpeed, c0);
    EXPECT_EQ(PositionRange(limits, ','), "0 to 9,4 m");
    EXPECT_EQ(SpeedRange(limits, '.'), "|v| < " + FormatReadout(c0, '.') + " m/s");
    EXPECT_NO_THROW(ReadKinkPlacement(Twist::Kink, suggested, params, ','));
}

// On a ring the dialog offers the whole ring, up to where it closes on the
// first pendulum, and takes a kink placed beyond the last pendulum.
TEST(KinkDialogTexts, OnARingOfferTheWholeRing)
{
    ChainParams params = Row();
    params.Count = 200;
    const KinkLimits limits = LimitsOf(params, RingEnds);
    EXPECT_EQ(limits.Length, 200 * params.Spacing);
    EXPECT_EQ(PositionRange(limits, '.'), "0 up to 9.4 m");
    EXPECT_NO_THROW(ReadKinkPlacement(Twist::Kink, {"9.38", "1"}, params, '.', RingEnds));
    EXPECT_THROW(ReadKinkPlacement(Twist::Kink, {"9.38", "1"}, params, '.'), std::invalid_argument);
    EXPECT_THROW(ReadKinkPlacement(Twist::Kink, {"9.4", "1"}, params, '.', RingEnds), std::invalid_argument);
}

TEST(KinkDialogTexts, RefuseARowWithoutAWaveSpeed)
{
    ChainParams params = Row();
    params.Inertia = 0;
    EXPECT_THROW(LimitsOf(params), std::invalid_argument);
}

} // namespace
