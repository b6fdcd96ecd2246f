/*
 * Turns an on/off switch into one of two cutoffs and hands it to the inherited cutoff input, while
 * messages for other objects pass on to the base class.
 */
#include "Subpatcher_78.h"

#include <cmath>

namespace halcyra
{

namespace
{
    // the switch's cutoff lookup: off and on
    constexpr double cutoffForSwitch[] = { 20.0, 45.0 };
}

Subpatcher_78::Subpatcher_78()
    : CutoffSubpatcher ("preq_LowCut~", BiquadDesigner::Mode::highPass), toggle_obj_42_tag (addObjectName ("toggle_obj-42"))
{
}

void Subpatcher_78::initialize() noexcept
{
    CutoffSubpatcher::initialize();
    toggle_obj_42_value = 0.0;
}

void Subpatcher_78::onNumberMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, double value) noexcept
{
    if (objectTag == toggle_obj_42_tag)
    {
        // NaN is unequal to zero and would otherwise count as on, so non-finite values are dropped
        // here, before the switch input tests them.
        if (isValinMessage (tag) && std::isfinite (value))
            toggle_obj_42_value_set (value, time);
        return;
    }

    CutoffSubpatcher::onNumberMessage (tag, objectTag, time, value);
}

void Subpatcher_78::toggle_obj_42_value_set (double value, MillisecondTime time) noexcept
{
    const bool on = value != 0.0;
    toggle_obj_42_value = on ? 1.0 : 0.0;
    number_obj_37_value_set (cutoffForSwitch[on ? 1 : 0], time);
}

} // namespace halcyra
