// The starts as texts and their refusals: each refused start names the value
// and leaves the row as it was.

#include "start/startstate.h"
#include "analysis/theory.h"
#include "play/kinkinsert.h"
#include "start/breather.h"
#include "start/normalmode.h"
#include "start/wavepacket.h"
#include "tests/core/start/startrow.h"

#include <gtest/gtest.h>

#include <ios>
#include <string>

using namespace soliton;

namespace {

struct Refusal {
    const char* Name;
    const char* Option; // StartName
    const char* Text;   // the option's value
    const char* Message; // a part of the refusal
};

class RefusedStart : public testing::TestWithParam<Refusal> {};

// The default chain of 20 pendulums: omega0 = 13.59 rad/s, c0 = 2.03 m/s, a =
// 0.047 m, so the row runs to 0.893 m and pi / a = 66.8 rad/m.
TEST_P(RefusedStart, IsRefusedNamingTheValueAndChangesNothing)
{
    const Refusal& c = GetParam();
    const ChainParams params = StillParams(20);
    const std::unique_ptr<Engine> engine = StillRow(params, Precision::Extended);
    ApplyStart(*engine, EndsOfRow(), ThermalPlacement{1e-3L, 3});
    const Row before = ReadAll(*engine);
    try {
        ApplyStart(*engine, EndsOfRow(), ParseStart(c.Option, c.Text));
        ADD_FAILURE() << "applied";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
    const Row after = ReadAll(*engine);
    EXPECT_EQ(after.Angles, before.Angles);
    EXPECT_EQ(after.Velocities, before.Velocities);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedStart,
    testing::Values(
        Refusal{"BreatherAtZero", "breather", "0:0.4", "frequency 0 rad/s is not inside the gap"},
        Refusal{"BreatherJustAboveGap", "breather", "13.6:0.4", "not inside the gap"},
        Refusal{"BreatherAboveGap", "breather", "20:0.4", "below omega0 = 13.5915 rad/s"},
        Refusal{"BreatherNegative", "breather", "-5:0.4", "frequency -5 rad/s"},
        Refusal{"BreatherOffRow", "breather", "8:0.9", "centre 0.9 m is not on the row"},
        Refusal{"BreatherBeforeRow", "breather", "8:-0.01", "not on the row, which runs from 0 to 0.893"},
        Refusal{"BreatherAtC0", "breather", "8:0.4:2.1", "speed 2.1 m/s must be below the wave speed"},
        Refusal{"BreatherForm", "breather", "8", "FREQ:X0 or FREQ:X0:V"},
        Refusal{"BreatherTooMany", "breather", "8:0.4:0:1", "FREQ:X0 or FREQ:X0:V"},
        Refusal{"BreatherText", "breather", "8:middle", "the centre 'middle' is not a valid floating point value"},
        Refusal{"ModeZeroFixed", "normal-mode", "0:0.05", "mode number 0 is not one of this row's 1 to 19"},
        Refusal{"ModeBeyond", "normal-mode", "20:0.05", "mode number 20"},
        Refusal{"ModeNegative", "normal-mode", "-1:0.05", "mode number -1"},
        Refusal{"ModeFraction", "normal-mode", "1.5:0.05", "the mode number '1.5'"},
        Refusal{"ModeForm", "normal-mode", "3", "M:AMP"},
        Refusal{"PacketWidthZero", "wave-packet", "0.4:0:10:0.1", "width 0 m must be above 0"},
        Refusal{"PacketWidthNegative", "wave-packet", "0.4:-0.1:10:0.1", "width -0.1 m"},
        Refusal{"PacketShortWave", "wave-packet", "0.4:0.1:70:0.1", "wavenumber 70 rad/m is beyond"},
        Refusal{"PacketOffRow", "wave-packet", "2:0.1:10:0.1", "centre 2 m is not on the row"},
        Refusal{"PacketForm", "wave-packet", "0.4:0.1:10", "X0:WIDTH:K:AMP"},
        Refusal{"ThermalNegative", "thermal", "-1e-3:7", "k_B T -0.001 J must be 0 or more"},
        Refusal{"ThermalSeedNegative", "thermal", "1e-3:-7", "the seed '-7' is not a whole number"},
        Refusal{"ThermalSeedTooLarge", "thermal", "1e-3:18446744073709551616", "the seed"},
        Refusal{"ThermalSeedFraction", "thermal", "1e-3:1.5", "the seed '1.5'"},
        Refusal{"ThermalForm", "thermal", "1e-3", "KT:SEED"},
        Refusal{"NoSuchStart", "soliton", "1", "there is no start 'soliton'"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A mode needs the first pendulum still: a row driven at 2 rad/s refuses it.
TEST(RefusedStart, ModeOnADrivenRow)
{
    ChainParams params = StillParams(20);
    params.AngularVelocity = 2;
    try {
        CheckStart(params, EndsOfRow(), NormalModePlacement{1, 0.05L});
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("driven at 2 rad/s: set the angular velocity to 0"), std::string::npos)
            << e.what();
    }
    EXPECT_NO_THROW(CheckStart(params, EndsOfRow(), BreatherPlacement{8, 0.4L, 0}));
}

// The option's text of a start reads back as the same start, every value
// exactly.
TEST(StartText, ReadsBackAsTheSameStart)
{
    const StartState starts[] = {
        BreatherPlacement{0.1L, 1.0L / 3, -0.25L},
        NormalModePlacement{7, 0.05L},
        WavePacketPlacement{0.4L, 0.1L, -12.5L, 1e-3L},
        ThermalPlacement{2.5e-4L, 18446744073709551615ull},
    };
    const char* texts[] = {"0.1:0.33333333333333333334:-0.25", "7:0.05", "0.4:0.1:-12.5:0.001",
                           "0.00025:18446744073709551615"};
    for (std::size_t i = 0; i < std::size(starts); ++i) {
        const std::string text = StartText(starts[i]);
        EXPECT_EQ(text, texts[i]);
        const StartState again = ParseStart(StartName(starts[i]), text);
        EXPECT_EQ(StartText(again), text);
        EXPECT_EQ(again.index(), starts[i].index());
        EXPECT_EQ(CombineOf(starts[i]), StartCombine::Adds);
    }
    EXPECT_EQ(StartText(ParseStart("breather", "5:0.2")), "5:0.2:0");
    EXPECT_EQ(StartText(BreatherPlacement{10, 100, 1e-5L}), "10:100:1e-05");
    EXPECT_EQ(StartText(ThermalPlacement{1e22L, 0}), "1e+22:0");
}

// Added starts sum with the row: a breather on a row with a mode is the two
// added, pendulum by pendulum.
TEST(StartState, AddedStartsSumWithTheRow)
{
    const ChainParams params = StillParams(40);
    const std::unique_ptr<Engine> both = StillRow(params, Precision::Double);
    const ModeEnds ends = EndsOfRow();
    const NormalModePlacement mode{3, 0.02L};
    const BreatherPlacement breather{9, 1.0L, 0.5L};
    ApplyStart(*both, ends, mode);
    ApplyStart(*both, ends, breather);
    const Row sum = ReadAll(*both);
    const std::vector<long double> shape = ModeShape(ends, 40, 3);
    const ChainFigures figures = CharacteristicFigures(params);
    for (std::int32_t j = 1; j < 40; ++j) {
        const BreatherValue b = BreatherAt(breather, j * params.Spacing, figures.WaveSpeed, figures.NaturalFrequency);
        EXPECT_NEAR(sum.Angles[static_cast<std::size_t>(j)], 0.02L * shape[static_cast<std::size_t>(j)] + b.Angle, 1e-15L);
        EXPECT_NEAR(sum.Velocities[static_cast<std::size_t>(j)], b.AngularVelocity, 1e-14L);
    }
}

// The values each start sets, pinned: their exponentials and arc tangents
// are correctly rounded, so every x86-64 processor gives these bits. Each was
// computed independently, every operation rounded to long double as the code
// rounds it and each function taken with 200 bits. Dyadic inputs, so that no
// decimal conversion enters. (The thermal draws are pinned with the thermal
// row's tests.)
TEST(StartValues, ArePinned)
{
    const KinkValue kink = KinkAt({Twist::Kink, 0.5L, 0.375L}, 0.625L, 2, 0.25L);
    const KinkValue antikink = KinkAt({Twist::Antikink, 0.5L, 0.375L}, 0.375L, 2, 0.25L);
    const BreatherValue breather = BreatherAt({8, 0.5L, 0.25L}, 0.75L, 2, 16);
    const WavePacketValue packet = WavePacketAt({0.5L, 0.125L, 20, 0.25L}, 0.5625L, 10);
    const std::vector<long double> mode = ModeShape(ModeEnds{EndCondition::Free, EndCondition::Free, true}, 20, 3);
    struct Pinned {
        const char* Name;
        long double Value;
        long double Expected;
    };
    const Pinned pinned[] = {
        {"kink angle", kink.Angle, 0x8.a8cef35d439ba09p-2L},
        {"kink velocity", kink.AngularVelocity, 0xa.c9dc9b3e6c50c5p-2L},
        {"antikink angle", antikink.Angle, 0x8.a8cef35d439ba09p-2L},
        {"antikink velocity", antikink.AngularVelocity, -0xa.c9dc9b3e6c50c5p-2L},
        {"breather angle", breather.Angle, 0x8.6efb0d67ccb4ap-2L},
        {"breather velocity", breather.AngularVelocity, 0x9.43cae5ee207ecadp-1L},
        {"packet angle", packet.Angle, 0x8.e79899eaea15e5dp-7L},
        {"packet velocity", packet.AngularVelocity, 0x8.5ff043514eec03ap-2L},
        {"mode pendulum 1", mode[1], 0x9.6791823aad2ef6dp-4L},
        {"mode pendulum 2", mode[2], -0x9.e3779b97f4a7c17p-5L},
        {"mode pendulum 7", mode[7], 0xf.378709a22a7faf3p-4L},
    };
    for (const Pinned& p : pinned)
        EXPECT_EQ(p.Value, p.Expected) << p.Name << ": " << std::hexfloat << p.Value << " against " << p.Expected;
}

} // namespace
