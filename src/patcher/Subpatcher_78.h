#pragma once

#include "CutoffSubpatcher.h"

namespace halcyra
{

/** "preq_LowCut~": the high-pass in front of everything. Always active: its switch picks a cutoff of
    20 Hz (off) or 45 Hz (on).
*/
class Subpatcher_78 final : public CutoffSubpatcher
{
public:
    Subpatcher_78();

    void initialize() noexcept;

    /// Also answers "valin" to "preq_LowCut~/toggle_obj-42".
    void onNumberMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, double value) noexcept;

    /// toggle_obj-42: the converter switch; any non-zero value is on.
    void toggle_obj_42_value_set (double value, MillisecondTime time) noexcept;

private:
    // toggle_obj-42: on/off, feeds the cutoff lookup
    double toggle_obj_42_value = 0.0;
    MessageTag toggle_obj_42_tag;
};

} // namespace halcyra
