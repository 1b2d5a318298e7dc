#pragma once

#include "chain.h"

// The parameters of the row in Sol, as the analysis needs them: those it was
// built from, with the prestression formed back from the band coupling
// (SpringK x Spacing). The fields may have been edited since the last Reset;
// the row has not.
ChainParams RowParams();
