// Writing the patch's parameter values into a preset and applying a preset.

#include "reverbpatch.h"

#include "ReverbParameters.h"

#include <cmath>

namespace halcyra
{

namespace
{
    constexpr const char* presetIdKey = "__presetid";
    constexpr const char* subpatchersKey = "__sps";
    constexpr const char* valueKey = "value";

    // In the order forEachSubpatcher visits them.
    constexpr const char* subpatcherNames[] = { "Full_Mix~", "postq_Level~", "LowCut~", "HighCut~",
                                                "HighMid~", "preq_Level~", "preq_LowCut~" };

    // r_InGain is in neither list: a preset never changes the input gain.
    constexpr param::Index writeOrder[] = {
        param::pre_del, param::apf_g, param::Size, param::lowcut, param::preq_level, param::mix, param::low_cut,
        param::himidfq, param::post_level, param::himid_lev, param::high_cut, param::lfo1_bw, param::himid_qf,
        param::r_Feedback, param::lfo1_rate, param::r_Damp, param::rt60_param, param::xover, param::bass_mult,
    };
    constexpr param::Index readOrder[] = {
        param::pre_del, param::apf_g, param::Size, param::lfo1_bw, param::r_Feedback, param::lfo1_rate,
        param::r_Damp, param::rt60_param, param::bass_mult, param::lowcut, param::low_cut, param::himidfq,
        param::xover, param::mix, param::himid_lev, param::himid_qf, param::high_cut, param::preq_level,
        param::post_level,
    };
}

void reverbpatch::writePreset (PatcherState& state)
{
    advanceTime (engine->getCurrentTime());
    state.setString (presetIdKey, "patch");
    for (const auto index : writeOrder)
        state.getSubState (reverbParameterTable[index].id).setNumber (valueKey, parameters[index].value);

    auto& subpatcherStates = state.getSubState (subpatchersKey);
    std::size_t i = 0;
    forEachSubpatcher ([&] (auto& subpatcher) { subpatcher.writePreset (subpatcherStates.getSubState (subpatcherNames[i++])); });
}

void reverbpatch::readPreset (MillisecondTime time, PatcherState& state)
{
    advanceTime (time);
    auto& subpatcherStates = state.getSubState (subpatchersKey);
    std::size_t i = 0;
    forEachSubpatcher ([&] (auto& subpatcher) { subpatcher.readPreset (time, subpatcherStates.getSubState (subpatcherNames[i++])); });

    for (const auto index : readOrder)
    {
        auto& entry = state.getSubState (reverbParameterTable[index].id);
        if (entry.isEmpty() || ! entry.isNumber (valueKey))
            continue;

        // A stored NaN would poison every filter and delay line below the parameter; infinities clamp.
        const double value = entry.getNumber (valueKey);
        if (! std::isnan (value))
            setParameterValue (index, value, time);
    }
}

} // namespace halcyra
