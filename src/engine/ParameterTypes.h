#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace halcyra
{

/// Position of a patcher parameter in its table (0..19 for the reverb patch).
using ParameterIndex = std::size_t;
/// The index of no parameter: every bit set.
constexpr ParameterIndex invalidParameterIndex = static_cast<ParameterIndex> (-1);

/// Engine time: milliseconds of rendered audio since the engine was created.
using MillisecondTime = double;

/// One sample inside the engine, the patcher and the reverb core.
using SampleValue = double;

/// 32-bit identifiers of clocks and message targets.
using ClockId = std::uint32_t;
using MessageTag = std::uint32_t;

/// What a patcher reports about one of its parameters.
struct ParameterDescriptor
{
    std::int32_t kind = 0;
    std::int32_t direction = 0;
    double min = 0.0;
    double max = 1.0;
    double initialValue = 0.0;
    double exponent = 1.0;
    std::int32_t steps = 0;
    bool debug = false;
    bool saveable = true;
    bool transmittable = true;
    bool initialized = true;
    bool visible = true;  ///< the host may see and automate this parameter
    std::vector<std::string> enumValues;
    std::string displayName;
    std::string unit;
    std::int64_t signalIndex = -1;
};

} // namespace halcyra
