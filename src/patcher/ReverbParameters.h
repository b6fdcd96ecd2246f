#pragma once

#include "engine/ParameterTypes.h"

#include <array>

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

/// One row of the reverb patch's parameter table.
struct ParameterDefinition
{
    const char* id;
    const char* displayName;
    const char* unit;
    double min;
    double max;
    double initialValue;
    double exponent;  ///< of the normalisation curve; 1 is linear
    int steps;        ///< 0 is continuous
    double constructionValue;  ///< what the slot holds until the start-up resend constrains it
};

extern const std::array<ParameterDefinition, param::count> reverbParameterTable;

} // namespace halcyra
