#include "tests/core/model/chain_fixture.h"

#include "model/energy.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

using namespace soliton;

namespace {

// Peak resident set size of this process so far, in kB.
long PeakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmHWM:" && status >> value)
            return value;
        status.ignore(1 << 16, '\n');
    }
    ADD_FAILURE() << "no VmHWM in /proc/self/status";
    return 0;
}

// One animation tick as the window's timer runs it, with the redraw's reads.
void Tick()
{
    for (int s = 0; s < 300; ++s) {
        StepRK();
        if (!Sol.Driving)
            FindFront();
    }
    FindFront();
    KineticEnergy();
    PotentialEnergy();
    SpringEnergy();
}

} // namespace

using LongRun = FreshModel;

// Twenty thousand ticks, about ten minutes of animation: the model allocates
// nothing after the reset, so the peak memory must not move once the run is
// under way, and the motion must stay finite.
TEST_F(LongRun, MemoryStaysFlatOverTwentyThousandTicks)
{
    InitChain(DefaultParams());
    for (int tick = 0; tick < 2000; ++tick)
        Tick();
    const long early = PeakResidentKilobytes();
    for (int tick = 2000; tick < 20000; ++tick)
        Tick();
    const long late = PeakResidentKilobytes();

    RecordProperty("PeakResidentKilobytesAt2000Ticks", std::to_string(early));
    RecordProperty("PeakResidentKilobytesAt20000Ticks", std::to_string(late));
    std::printf("peak resident size: %ld kB after 2000 ticks, %ld kB after 20000 ticks\n", early, late);
    EXPECT_EQ(late, early);
    EXPECT_NEAR(static_cast<double>(Sol.Time), 600.0, 1e-6);
    for (int i = 0; i < Sol.N; ++i)
        ASSERT_TRUE(std::isfinite(Sol.Phi[i]) && std::isfinite(Sol.Omega[i])) << i;
}
