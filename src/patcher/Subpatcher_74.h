#pragma once

#include "CutoffSubpatcher.h"

namespace halcyra
{

/// "LowCut~": the high-pass after the reverb core. Cutoff input: number_obj_37_value_set.
class Subpatcher_74 final : public CutoffSubpatcher
{
public:
    Subpatcher_74() : CutoffSubpatcher ("LowCut~", BiquadDesigner::Mode::highPass) {}
};

} // namespace halcyra
