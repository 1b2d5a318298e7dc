/*
 * Checks the kinetic, potential and spring energies of the chain state in Sol against closed-form
 * values and symmetries. Most tests call InitChain and then write Sol.Phi or Sol.Omega directly,
 * so each energy call reads the state that was just set.
 */
#include "tests/core/model/chain_fixture.h"

#include "model/energy.h"
#include "model/fpfault.h"

#include <cmath>
#include <limits>

using namespace soliton;

using EnergyTest = FreshModel;

TEST_F(EnergyTest, NoChainHasNoEnergy)
{
    EXPECT_EQ(KineticEnergy(), 0);
    EXPECT_EQ(PotentialEnergy(), 0);
    EXPECT_EQ(SpringEnergy(), 0);
}

TEST_F(EnergyTest, OnePendulumHasNoBand)
{
    InitChain(DefaultParams());
    Sol.N = 1;
    Sol.Phi[0] = 1;
    Sol.Phi[1] = 2;
    // With N = 1 there is no neighbour, so Phi[1] must add no band energy; only the driven first
    // pendulum's motion counts as kinetic.
    EXPECT_EQ(KineticEnergy(), (0.004875L * 0.5L * 1) * 1);
    EXPECT_GT(PotentialEnergy(), 0);
    EXPECT_EQ(SpringEnergy(), 0);
}

TEST_F(EnergyTest, DefaultChainAfterResetHasOnlyTheDrivenPendulumsMotion)
{
    InitChain(DefaultParams());
    EXPECT_EQ(KineticEnergy(), ((0.004875L * 0.5L) * 1) * 1);
    EXPECT_EQ(PotentialEnergy(), 0);
    EXPECT_EQ(SpringEnergy(), 0);
}

// A pendulum standing upside down lifts its centre of mass by 2 CMPos and
// stretches each band it shares by 2 SpringK ArmLength^2.
TEST_F(EnergyTest, PendulumTurnedUpsideDown)
{
    const long double band = 2 * (3.7L / 0.047L) * 0.34L * 0.34L;
    struct Case {
        int index;
        long double spring;
    };
    // Pendulum 6 is interior and shares two bands, while the end pendulums 0 and 21 share one
    // each.
    for (const Case c : {Case{6, 2 * band}, Case{0, band}, Case{21, band}}) {
        InitChain(DefaultParams());
        Sol.Phi[c.index] = std::acos(-1.0L);
        EXPECT_NEAR(PotentialEnergy(), 2 * 0.17L * 0.54L * 9.81L, 1e-15L) << c.index;
        EXPECT_NEAR(SpringEnergy(), c.spring, 1e-14L) << c.index;
    }
}

TEST_F(EnergyTest, WholeTurnsStoreNothing)
{
    InitChain(DefaultParams());
    for (int i = 0; i < 5; ++i)
        Sol.Phi[i] = 2 * TwoPi;
    for (int i = 5; i < 10; ++i)
        Sol.Phi[i] = TwoPi;
    // Pendulums 4 and 5 differ by exactly 2 pi, so a band across a whole-turn difference must
    // store nothing.
    EXPECT_NEAR(PotentialEnergy(), 0, 1e-17L);
    EXPECT_NEAR(SpringEnergy(), 0, 1e-17L);
}

TEST_F(EnergyTest, MirroredRowHasTheSameEnergies)
{
    InitChain(DefaultParams());
    for (int i = 0; i < Sol.N; ++i) {
        Sol.Phi[i] = std::sin(0.9L * i) * 3;
        Sol.Omega[i] = std::cos(1.3L * i) * 2;
    }
    const long double kinetic = KineticEnergy(), potential = PotentialEnergy(), spring = SpringEnergy();
    for (int i = 0; i < Sol.N; ++i) {
        Sol.Phi[i] = -Sol.Phi[i];
        Sol.Omega[i] = -Sol.Omega[i];
    }
    // Every term depends only on squares or cosines, so negating all angles and velocities must
    // give bit-identical energies.
    EXPECT_EQ(KineticEnergy(), kinetic);
    EXPECT_EQ(PotentialEnergy(), potential);
    EXPECT_EQ(SpringEnergy(), spring);
}

TEST_F(EnergyTest, FaultsAreReported)
{
    InitChain(DefaultParams());
    Sol.Omega[3] = 1e4000L;
    // A velocity this large must make the energy call throw a FloatingPointError rather than
    // return a non-finite sum.
    EXPECT_THROW(KineticEnergy(), FloatingPointError);
    Sol.Phi[2] = std::numeric_limits<long double>::infinity();
    EXPECT_THROW(PotentialEnergy(), FloatingPointError);
    EXPECT_THROW(SpringEnergy(), FloatingPointError);
}
