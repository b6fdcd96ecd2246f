// Writing the patch's parameter values into a preset and applying a preset.

#include "reverbpatch.h"

#include <cmath>

namespace halcyra
{

namespace
{
    constexpr const char* presetIdKey = "__presetid";
    constexpr const char* subpatchersKey = "__sps";
    constexpr const char* valueKey = "value";

    using PresetOrder = std::array<param::Index, numPresetParameters>;

    /// The stored parameters sorted by the table's columns: by preset position, or by start-up rank first.
    constexpr PresetOrder presetOrder (bool byStartupRank) noexcept
    {
        PresetOrder order {};
        std::size_t n = 0;
        for (const auto& row : reverbParameterTable)
        {
            if (row.presetPosition == notInPreset)
                continue;

            const auto comesBefore = [byStartupRank] (const ParameterDefinition& a, const ParameterDefinition& b) {
                if (byStartupRank && a.startupRank != b.startupRank)
                    return a.startupRank < b.startupRank;
                return a.presetPosition < b.presetPosition;
            };
            std::size_t i = n++;
            for (; i > 0 && comesBefore (row, reverbParameterTable[order[i - 1]]); --i)
                order[i] = order[i - 1];
            order[i] = row.index;
        }
        return order;
    }

    constexpr PresetOrder writeOrder = presetOrder (false);
    // Restoring goes by start-up rank, ties in preset order: the ranks that order the start-up resend order
    // the restore too.
    constexpr PresetOrder readOrder = presetOrder (true);
}

void reverbpatch::writePreset (PatcherState& state)
{
    advanceTime (engine->getCurrentTime());
    state.setString (presetIdKey, "patch");
    for (const auto index : writeOrder)
        state.getSubState (reverbParameterTable[index].id).setNumber (valueKey, parameters[index].value);

    auto& subpatcherStates = state.getSubState (subpatchersKey);
    forEachSubpatcher ([&] (auto& subpatcher) { subpatcher.writePreset (subpatcherStates.getSubState (subpatcher.getName())); });
}

void reverbpatch::readPreset (MillisecondTime time, PatcherState& state)
{
    advanceTime (time);
    auto& subpatcherStates = state.getSubState (subpatchersKey);
    forEachSubpatcher ([&] (auto& subpatcher) { subpatcher.readPreset (time, subpatcherStates.getSubState (subpatcher.getName())); });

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
