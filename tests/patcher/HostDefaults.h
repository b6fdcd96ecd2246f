#pragma once

#include "engine/ParameterTypes.h"

#include <utility>

namespace halcyra::test
{

/// The plug-in's host parameters at their defaults, as the shell sends them to a new patch: ID and value.
constexpr std::pair<const char*, double> hostDefaults[] = {
    { "lowcut", 0.0 },     { "low_cut", 20.0 },   { "post_level", 0.0 }, { "preq_level", 0.0 },
    { "r_Feedback", 50.0 }, { "r_InGain", 70.0 },  { "lfo1_rate", 0.2 },  { "r_Damp", 10.0 },
    { "apf_g", 5.0 },      { "mix", 50.0 },        { "pre_del", 20.0 },   { "Size", 50.0 },
    { "himidfq", 2000.0 }, { "high_cut", 8000.0 }, { "lfo1_bw", 0.3 },    { "xover", 300.0 },
    { "bass_mult", 1.0 },  { "rt60_param", 0.0 },  { "himid_qf", 0.25 },  { "himid_lev", 10.0 },
};

} // namespace halcyra::test
