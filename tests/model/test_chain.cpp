/*
 * Checks that InitChain sets Sol's pendulum count and its spring constant to prestression over
 * spacing.
 */
#include "chain.h"
#include "front.h"
#include "step.h"

#include <gtest/gtest.h>

TEST(InitChain, BuildsTheDefaultRow)
{
    ChainParams p;
    p.Count = 22;
    p.Spacing = 0.047L;
    p.Prestression = 3.7L;
    p.AngularVelocity = 1;
    InitChain(p);
    EXPECT_EQ(Sol.N, 22);
    EXPECT_EQ(Sol.SpringK, 3.7L / 0.047L);
}
