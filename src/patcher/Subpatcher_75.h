#pragma once

#include "CutoffSubpatcher.h"

namespace halcyra
{

/// "HighCut~": the low-pass after the high-mid band. Cutoff input: number_obj_37_value_set.
class Subpatcher_75 final : public CutoffSubpatcher
{
public:
    Subpatcher_75() : CutoffSubpatcher ("HighCut~", BiquadDesigner::Mode::lowPass) {}
};

} // namespace halcyra
