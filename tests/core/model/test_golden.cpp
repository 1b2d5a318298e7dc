#include "tests/core/model/chain_fixture.h"

#include <cstdint>
#include <cstring>
#include <string>

using namespace soliton;

namespace {

// FNV-1a over the 80 significant bits of each value, in row order.
class StateHash {
public:
    void Add(long double x)
    {
        unsigned char bytes[sizeof x];
        std::memcpy(bytes, &x, sizeof x);
        for (int i = 0; i < 10; ++i)
            hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ULL;
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

std::uint64_t HashOfState()
{
    StateHash h;
    for (long double x : Sol.Phi)
        h.Add(x);
    for (long double x : Sol.Omega)
        h.Add(x);
    h.Add(Sol.Time);
    h.Add(static_cast<long double>(FrontIndex));
    return h.Value();
}

struct GoldenRun {
    const char* name;
    bool useMaxAngle;
    long double mu;
    int ticks;
    const char* expected; // hashes of the state at the end of the first and the second run
};

void PrintTo(const GoldenRun& r, std::ostream* os)
{
    *os << r.name;
}

class Golden : public FreshModel, public ::testing::WithParamInterface<GoldenRun> {};

} // namespace

// Pins the whole state after a long run, bit for bit, as the window's timer
// runs it: any change to the order of an operation anywhere shows here. The
// run goes well past the end of the drive, through a reset and a second run,
// so that the stage values carried over a reset count too.
TEST_P(Golden, StateAfterALongRunIsPinned)
{
    ChainParams p = DefaultParams();
    p.UseMaxAngle = GetParam().useMaxAngle;
    p.MaxAngle = 3.0L;
    p.Mu = GetParam().mu;
    std::string trace;
    for (int run = 0; run < 2; ++run) {
        InitChain(p);
        for (int tick = 0; tick < GetParam().ticks; ++tick) {
            for (int s = 0; s < 300; ++s) {
                StepRK();
                if (!Sol.Driving)
                    FindFront();
            }
            FindFront();
        }
        trace += std::to_string(HashOfState()) + " ";
    }
    EXPECT_EQ(trace, GetParam().expected) << "time " << static_cast<double>(Sol.Time);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Golden,
    ::testing::Values(GoldenRun{"DefaultChainPastItsDrive", false, 0, 250, "5627452625487433746 5627452625487433746 "},
                      GoldenRun{"MaxAngleWithFriction", true, 0.05L, 120, "14242144808564175119 9445468710792196657 "}),
    [](const auto& info) { return std::string(info.param.name); });
