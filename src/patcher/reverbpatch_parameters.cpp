// The operations that read, convert and set the patch's parameter slots, following the table in
// ReverbParameters.h.

#include "reverbpatch.h"

#include "PatchRound.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace halcyra
{

namespace
{
    // Stores plain parameter values and converts them to and from positions between 0 and 1, using
    // the range, exponent and step count of each table row. Normalized changes are converted first
    // and then take the same path as plain ones: constrain, store, report, route. That path calls
    // the engine, which must be linked beforehand. An index beyond the table gets a fallback
    // result from the queries and is ignored by the setters.
    constexpr const char* bogusName = "bogus";

    /// Snaps a normalised position to the nearest of `steps` evenly spaced positions.
    double quantise (double normalized, int steps) noexcept
    {
        // Callers must check that steps exceeds 1, or this would be zero and the division below
        // would fail. With 5 steps, 0.6 becomes 2.4, rounds to 2 and returns 0.5.
        const double divisions = steps - 1;
        return patchRound (normalized * divisions) / divisions;
    }
}

ParameterIndex reverbpatch::getNumParameters() const
{
    return numParameters;
}

// The name is the table's id, which also keys the parameter in presets; the display name is
// delivered by getParameterInfo.
std::string reverbpatch::getParameterName (ParameterIndex index) const
{
    return index < numParameters ? reverbParameterTable[index].id : bogusName;
}

std::string reverbpatch::getParameterId (ParameterIndex index) const
{
    return getParameterName (index);
}

void reverbpatch::getParameterInfo (ParameterIndex index, ParameterDescriptor& info) const
{
    // Leaves info untouched, so the caller keeps whatever it held before.
    if (index >= numParameters)
        return;

    const auto& entry = reverbParameterTable[index];
    info.kind = 0;
    info.direction = 2;
    info.min = entry.min;
    info.max = entry.max;
    info.initialValue = entry.initialValue;
    info.exponent = entry.exponent;
    info.steps = entry.steps;
    info.debug = false;
    info.saveable = true;
    info.transmittable = true;
    info.initialized = true;
    info.visible = true;
    // A stepped parameter (only the switch) lists its steps by number.
    info.enumValues.clear();
    for (int step = 0; entry.steps > 1 && step < entry.steps; ++step)
        info.enumValues.push_back (std::to_string (step));
    info.displayName = entry.displayName;
    info.unit = entry.unit;
    info.signalIndex = -1;
}

double reverbpatch::getParameterValue (ParameterIndex index) const
{
    return index < numParameters ? parameters[index].value : 0.0;
}

void reverbpatch::setParameterValue (ParameterIndex index, double value, MillisecondTime time)
{
    if (index >= numParameters)
        return;

    advanceTime (time);
    auto& slot = parameters[index];
    slot.value = constrainParameterValue (index, value);
    // Reads the value back from the slot, so it has to follow the store. It runs even when the
    // value is unchanged, unlike the preset notice below.
    reportParameter (index, false);

    // A NaN on either side compares unequal, so it counts as a change.
    if (slot.value != slot.lastValue)
    {
        engine->presetTouched();
        slot.lastValue = slot.value;
    }

    // Also runs for an unchanged value, so setting a parameter again sends its value through the
    // patch once more.
    routeParameter (index, slot.value);
}

double reverbpatch::getParameterNormalized (ParameterIndex index) const
{
    return convertToNormalizedParameterValue (index, getParameterValue (index));
}

void reverbpatch::setParameterNormalized (ParameterIndex index, double normalizedValue, MillisecondTime time)
{
    setParameterValue (index, convertFromNormalizedParameterValue (index, normalizedValue), time);
}

double reverbpatch::convertToNormalizedParameterValue (ParameterIndex index, double value) const
{
    if (index >= numParameters)
        return value;

    const auto& entry = reverbParameterTable[index];
    const double clamped = std::clamp (value, entry.min, entry.max);
    // Needs max to differ from min in the table row.
    double normalized = (clamped - entry.min) / (entry.max - entry.min);
    if (entry.steps > 1)
        return quantise (normalized, entry.steps);
    // Takes the root that undoes the exponent: with exponent 2, 0.25 becomes 0.5. Zero skips this
    // step and stays exactly zero, since its logarithm is not finite.
    if (entry.exponent != 1.0 && normalized != 0.0)
        normalized = std::exp (std::log (std::max (normalized, 1e-10)) / entry.exponent);
    return normalized;
}

double reverbpatch::convertFromNormalizedParameterValue (ParameterIndex index, double normalizedValue) const
{
    // Clamped before the index test, so even an unknown index returns a value within 0 to 1.
    double n = std::clamp (normalizedValue, 0.0, 1.0);
    if (index >= numParameters)
        return n;

    const auto& entry = reverbParameterTable[index];
    if (entry.steps > 1)
        n = quantise (n, entry.steps);
    if (entry.exponent == 1.0)
        return entry.min + (entry.max - entry.min) * n;
    // Returns the exact minimum; the 1e-10 floor below would otherwise land slightly off it.
    if (n == 0.0)
        return entry.min;
    // A range of 0 to 100 with exponent 2 turns position 0.5 into 25.
    return entry.min + (entry.max - entry.min) * std::exp (std::log (std::max (n, 1e-10)) * entry.exponent);
}

double reverbpatch::constrainParameterValue (ParameterIndex index, double value) const
{
    if (index >= numParameters)
        return value;

    const auto& entry = reverbParameterTable[index];
    const double clamped = std::clamp (value, entry.min, entry.max);
    if (entry.steps <= 1)
        return clamped;
    // Snapping works on positions, so the value is scaled to 0 to 1 and back: in a range of 0 to 4
    // with 5 steps, 2.6 becomes 0.65, snaps to 0.75 and returns 3.
    const double range = entry.max - entry.min;
    return entry.min + quantise ((clamped - entry.min) / range, entry.steps) * range;
}

void reverbpatch::reportParameter (ParameterIndex index, bool ignoreValue)
{
    // With ignoreValue set, 0.0 is only a filler, and the flag passed along tells the engine so.
    engine->notifyParameterValueChanged (index, ignoreValue ? 0.0 : getParameterValue (index), ignoreValue);
}

} // namespace halcyra
