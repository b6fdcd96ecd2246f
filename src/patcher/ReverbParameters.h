#pragma once

#include "engine/ParameterTypes.h"

#include <array>
#include <cstddef>

namespace halcyra
{

/// The positions of the reverb patch's parameters, named after their IDs.
namespace param
{
enum Index : ParameterIndex
{
    lowcut,
    low_cut,
    preq_level,
    post_level,
    r_Feedback,
    r_InGain,
    lfo1_rate,
    r_Damp,
    apf_g,
    mix,
    pre_del,
    Size,
    himidfq,
    himid_lev,
    high_cut,
    lfo1_bw,
    himid_qf,
    rt60_param,
    xover,
    bass_mult,
    count
};
} // namespace param

/// Marks a parameter that presets neither store nor restore.
inline constexpr int notInPreset = -1;

/// One row of the reverb patch's parameter table: everything the patch knows about one parameter.
struct ParameterDefinition
{
    param::Index index;  ///< the row's own position; the checks below catch a row out of place
    const char* id;
    const char* displayName;
    const char* unit;
    double min;
    double max;
    double initialValue;
    double exponent;           ///< of the normalisation curve; 1 is linear
    int steps;                 ///< 0 is continuous
    double constructionValue;  ///< what the slot holds until the start-up resend constrains it
    int startupRank;           ///< lower ranks are resent first at start-up and restored first from a preset
    int presetPosition;        ///< where the preset writes the parameter, or notInPreset
};

// The six parameters whose minimum is above 0 start at 0 and reach their minimum through the start-up resend.
// r_InGain is left out of presets: a preset never changes the input gain.
inline constexpr std::array<ParameterDefinition, param::count> reverbParameterTable { {
    // index             id            display name    unit      min     max      initial exponent steps construction rank preset
    { param::lowcut,     "lowcut",     "preq_LowCut",  "On/Off", 0.0,    1.0,     0.0,    1.0,     2,    0.0,         1,   3 },
    { param::low_cut,    "low_cut",    "LowCut",       "Hz",     10.0,   800.0,   10.0,   5.0,     0,    0.0,         1,   6 },
    { param::preq_level, "preq_level", "preq_Level",   "%",      -100.0, 100.0,   0.0,    1.0,     0,    0.0,         9,   4 },
    { param::post_level, "post_level", "post_Level",   "%",      -100.0, 100.0,   0.0,    1.0,     0,    0.0,         9,   8 },
    { param::r_Feedback, "r_Feedback", "",             "%",      0.0,    100.0,   50.0,   1.0,     0,    50.0,        0,   13 },
    { param::r_InGain,   "r_InGain",   "",             "%",      0.0,    100.0,   70.0,   1.0,     0,    70.0,        0,   notInPreset },
    { param::lfo1_rate,  "lfo1_rate",  "",             "%",      0.0,    3.0,     0.2,    1.0,     0,    0.2,         0,   14 },
    { param::r_Damp,     "r_Damp",     "",             "%",      0.0,    100.0,   20.0,   1.0,     0,    20.0,        0,   15 },
    { param::apf_g,      "apf_g",      "",             "",       0.0,    10.0,    4.0,    1.0,     0,    4.0,         0,   1 },
    { param::mix,        "mix",        "full_Mix",     "%",      0.0,    100.0,   0.0,    1.0,     0,    0.0,         6,   5 },
    { param::pre_del,    "pre_del",    "",             "",       0.0,    500.0,   20.0,   2.25,    0,    20.0,        0,   0 },
    { param::Size,       "Size",       "",             "",       0.0,    100.0,   45.0,   1.0,     0,    45.0,        0,   2 },
    { param::himidfq,    "himidfq",    "HighMidFreq",  "Hz",     1000.0, 8000.0,  1000.0, 2.025,   0,    0.0,         5,   7 },
    { param::himid_lev,  "himid_lev",  "HighMid_lev",  "db",     -18.0,  18.0,    0.0,    1.0,     0,    0.0,         6,   9 },
    { param::high_cut,   "high_cut",   "high_cut",     "Hz",     1000.0, 16000.0, 1000.0, 2.25,    0,    0.0,         7,   10 },
    { param::lfo1_bw,    "lfo1_bw",    "",             "",       0.0,    2.0,     0.3,    1.0,     0,    0.3,         0,   11 },
    { param::himid_qf,   "himid_qf",   "HighMid_qf",   "q",      0.25,   5.0,     0.25,   1.0,     0,    0.0,         6,   12 },
    { param::rt60_param, "rt60_param", "",             "",       0.0,    6907.0,  0.0,    1.0,     0,    0.0,         0,   16 },
    { param::xover,      "xover",      "XoverFreq",    "Hz",     100.0,  2000.0,  100.0,  2.025,   0,    0.0,         5,   17 },
    { param::bass_mult,  "bass_mult",  "",             "x",      0.25,   2.0,     0.25,   1.0,     0,    0.0,         0,   18 },
} };

namespace detail
{
    constexpr bool sameText (const char* a, const char* b) noexcept
    {
        for (; *a != '\0' && *a == *b; ++a, ++b) {}
        return *a == *b;
    }

    /// Every row sits at its own index and has an ID no other row has. A row left out leaves a
    /// zero-filled row at the end, whose index (lowcut) is out of place.
    constexpr bool rowsMatchTheirIndices() noexcept
    {
        for (std::size_t i = 0; i < reverbParameterTable.size(); ++i)
        {
            const auto& row = reverbParameterTable[i];
            if (row.index != i || row.id == nullptr)
                return false;
            for (std::size_t j = 0; j < i; ++j)
                if (sameText (reverbParameterTable[j].id, row.id))
                    return false;
        }
        return true;
    }

    constexpr bool rangesHoldTheirValues() noexcept
    {
        for (const auto& row : reverbParameterTable)
            if (! (row.min < row.max && row.min <= row.initialValue && row.initialValue <= row.max
                   && row.exponent > 0.0 && row.steps >= 0 && row.startupRank >= 0))
                return false;
        return true;
    }

    constexpr std::size_t countPresetParameters() noexcept
    {
        std::size_t n = 0;
        for (const auto& row : reverbParameterTable)
            n += row.presetPosition != notInPreset ? 1 : 0;
        return n;
    }

    /// The preset positions number the stored parameters 0, 1, 2, ... without a gap or a repeat.
    constexpr bool presetPositionsAreDistinct() noexcept
    {
        for (int position = 0; position < (int) countPresetParameters(); ++position)
        {
            int holders = 0;
            for (const auto& row : reverbParameterTable)
                holders += row.presetPosition == position ? 1 : 0;
            if (holders != 1)
                return false;
        }
        return true;
    }
} // namespace detail

static_assert (detail::rowsMatchTheirIndices(), "one row per parameter, in the order of param::Index, each ID once");
static_assert (detail::rangesHoldTheirValues(), "a parameter's initial value lies in its range");
static_assert (detail::presetPositionsAreDistinct(), "preset positions run from 0 without gaps or repeats");

/// How many parameters a preset stores.
inline constexpr std::size_t numPresetParameters = detail::countPresetParameters();

/// The position of the parameter with this ID; param::count when no parameter has it.
constexpr ParameterIndex parameterIndexOf (const char* id) noexcept
{
    ParameterIndex index = 0;
    while (index < param::count && ! detail::sameText (reverbParameterTable[index].id, id))
        ++index;
    return index;
}

} // namespace halcyra
