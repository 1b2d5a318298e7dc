/*
 * Gathers the row's parameters from the shared Sol state into the ChainParams the analysis works
 * with.
 */
#include "rowparams.h"

ChainParams RowParams()
{
    ChainParams p;
    p.Count = Sol.N;
    p.ArmLength = Sol.ArmLength;
    p.CMPos = Sol.CMPos;
    p.Inertia = Sol.Inertia;
    p.Mass = Sol.Mass;
    p.Spacing = Sol.Spacing;
    // For example, a SpringK of 4 with a Spacing of 0.25 gives a prestression of 1.
    p.Prestression = Sol.SpringK * Sol.Spacing;
    p.Scale = Sol.Scale;
    p.Dt = Sol.Dt;
    p.Mu = Sol.Mu;
    p.InnerRadius = Sol.InnerRadius;
    p.MaxAngle = Sol.MaxAngle;
    p.UseMaxAngle = Sol.UseMaxAngle;
    return p;
}
