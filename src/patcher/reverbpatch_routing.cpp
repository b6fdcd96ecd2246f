// How each parameter value travels from its slot to the object that uses it. Routing happens at event time;
// the blocks read their inputs at the start of the next block and the sub-patchers glide to theirs.
// The boxes, maps and clamps keep the limits the patch was generated with; the routing tests hold each
// against its parameter's row, so that a row's range cannot outgrow them unnoticed.

#include "reverbpatch.h"

#include <algorithm>
#include <cstddef>

namespace halcyra
{

namespace
{
    /// The routes sit in the order of param::Index, one per parameter.
    template <typename Route, std::size_t numRoutes>
    constexpr bool routesFollowTheTable (const Route (&routes)[numRoutes]) noexcept
    {
        // The loop below would accept a table that is in order but lacks its last rows, so the
        // count has to match as well.
        if (numRoutes != param::count)
            return false;
        // routeParameter finds a row by position alone, so each row has to sit at the number it
        // names. Two swapped rows would otherwise compile and send both values to the wrong input.
        for (std::size_t i = 0; i < numRoutes; ++i)
            if (routes[i].index != i)
                return false;
        return true;
    }
}

// Picks the row by position and calls its input routine on this object before returning. An index
// of param::count or more is ignored.
void reverbpatch::routeParameter (ParameterIndex index, double value)
{
    // Each parameter slot feeds the input routine of the first object below it.
    struct Route
    {
        // Read only by the compile-time check; the lookup itself goes by position.
        param::Index index;
        void (reverbpatch::*input) (double);
    };
    static constexpr Route routes[] = {
        { param::lowcut,     &reverbpatch::toggle_obj_37_value_set },
        { param::low_cut,    &reverbpatch::number_obj_24_value_set },
        { param::preq_level, &reverbpatch::number_obj_68_value_set },
        { param::post_level, &reverbpatch::number_obj_87_value_set },
        { param::r_Feedback, &reverbpatch::number_obj_35_value_set },
        { param::r_InGain,   &reverbpatch::inputGain_set },
        { param::lfo1_rate,  &reverbpatch::lfoRate_set },
        { param::r_Damp,     &reverbpatch::damping_set },
        { param::apf_g,      &reverbpatch::allpassGain_set },
        { param::mix,        &reverbpatch::number_obj_139_value_set },
        { param::pre_del,    &reverbpatch::preDelay_set },
        { param::Size,       &reverbpatch::number_obj_20_value_set },
        { param::himidfq,    &reverbpatch::number_obj_105_value_set },
        { param::himid_lev,  &reverbpatch::number_obj_103_value_set },
        { param::high_cut,   &reverbpatch::number_obj_6_value_set },
        { param::lfo1_bw,    &reverbpatch::lfoDepth_set },
        { param::himid_qf,   &reverbpatch::number_obj_43_value_set },
        { param::rt60_param, &reverbpatch::number_obj_42_value_set },
        { param::xover,      &reverbpatch::number_obj_50_value_set },
        { param::bass_mult,  &reverbpatch::number_obj_120_value_set },
    };
    static_assert (routesFollowTheTable (routes), "one route per parameter, in the order of param::Index");

    if (index < param::count)
    {
        // Loaded first: gcc's bounds sanitizer misreads the index of a call through an indexed member pointer.
        const auto input = routes[index].input;
        (this->*input) (value);
    }
}

void reverbpatch::toggle_obj_37_value_set (double value)
{
    // Any value other than zero counts as on: 0.3 and -1 both become 1.0.
    toggle_obj_37_value = value != 0.0 ? 1.0 : 0.0;
    preqLowCut.toggle_obj_42_value_set (toggle_obj_37_value, currentTime);
}

void reverbpatch::number_obj_24_value_set (double value)
{
    // The sub-patcher gets what receive returns, not the raw value, together with the current
    // time.
    lowCut.number_obj_37_value_set (number_obj_24.receive (value), currentTime);
}

void reverbpatch::number_obj_68_value_set (double value)
{
    preqLevel.number_obj_14_value_set (number_obj_68.receive (value), currentTime);
}

void reverbpatch::number_obj_87_value_set (double value)
{
    postqLevel.number_obj_14_value_set (number_obj_87.receive (value), currentTime);
}

void reverbpatch::number_obj_35_value_set (double value)
{
    // The clamp comes after the map, so the limits hold for the feedback itself: a mapped 1.2 is
    // stored as 1.0.
    tankInputs.feedback = std::clamp (feedbackMap.map (number_obj_35.receive (value)), 0.0, 1.0);
}

void reverbpatch::inputGain_set (double value)
{
    // Above 50 % the tank's gain stays at its maximum while the diffuser's keeps rising.
    tankInputs.inputGain = std::clamp (tankInputGainMap.map (value), 0.0, 1.0);
    diffuserInputs.inputGain = std::clamp (diffuserInputGainMap.map (value), 0.0, 1.0);
}

void reverbpatch::lfoRate_set (double value)
{
    // There is no map here, so the limits apply to the parameter value directly. It is clamped
    // once for both blocks, which keeps tank and diffuser at the same rate: 12 gives 10 in both.
    const double rate = std::clamp (value, 0.0, 10.0);
    tankInputs.lfoRate = rate;
    diffuserInputs.lfoRate = rate;
}

void reverbpatch::damping_set (double value)
{
    // The limits are in hertz, so they have to follow the map rather than act on the parameter's
    // own scale.
    const double hertz = std::clamp (dampingMap.map (value), 200.0, 12000.0);
    tankInputs.dampHz = hertz;
    diffuserInputs.dampHz = hertz;
}

void reverbpatch::allpassGain_set (double value)
{
    // The range reaches below zero, so a negative mapped gain keeps its sign.
    diffuserInputs.allpassGain = std::clamp (allpassGainMap.map (value), -1.0, 1.0);
}

void reverbpatch::number_obj_139_value_set (double value)
{
    // Turns percent into a fraction, 25 into 0.25, because the next routine hands its value to the
    // ramp without scaling it.
    number_obj_136_value_set (number_obj_139.receive (value) / 100.0);
}

void reverbpatch::number_obj_136_value_set (double value)
{
    // The mix sets the target of a ramp instead of a block input, so the call also passes the
    // sample position and the sample rate.
    mixRamp.setTarget (number_obj_136.receive (value), (double) processedSamples, (double) sampleOffset, sampleRate);
}

void reverbpatch::preDelay_set (double value)
{
    // Taken as milliseconds without a map: -5 becomes 0 and 600 becomes 500.
    diffuserInputs.preDelayMs = std::clamp (value, 0.0, 500.0);
}

void reverbpatch::number_obj_20_value_set (double value)
{
    // The lower limit keeps the size above zero, and one clamped value serves both blocks so that
    // their sizes agree.
    const double size = std::clamp (sizeMap.map (number_obj_20.receive (value)), 0.2, 2.0);
    tankInputs.size = size;
    diffuserInputs.size = size;
}

void reverbpatch::number_obj_105_value_set (double value)
{
    highMid.number_obj_7_value_set (number_obj_105.receive (value), currentTime);
}

void reverbpatch::number_obj_103_value_set (double value)
{
    highMid.number_obj_4_value_set (number_obj_103.receive (value), currentTime);
}

void reverbpatch::number_obj_6_value_set (double value)
{
    highCut.number_obj_37_value_set (number_obj_6.receive (value), currentTime);
}

void reverbpatch::lfoDepth_set (double value)
{
    const double depth = std::clamp (value, 0.0, 10.0);
    tankInputs.lfoDepthMs = depth;
    diffuserInputs.lfoDepthMs = depth;
}

void reverbpatch::number_obj_43_value_set (double value)
{
    highMid.q_value_set (number_obj_43.receive (value), currentTime);
}

void reverbpatch::number_obj_42_value_set (double value)
{
    number_obj_42.receive (value);
}

void reverbpatch::number_obj_50_value_set (double value)
{
    // Limited in hertz straight after receive, with no map between: a received 300 is stored as
    // 400.
    tankInputs.crossoverHz = std::clamp (number_obj_50.receive (value), 400.0, 8000.0);
}

void reverbpatch::number_obj_120_value_set (double value)
{
    // A received 3 is stored as 2.0 and a received 0.1 as 0.25, so the factor stays positive.
    tankInputs.bassMult = std::clamp (number_obj_120.receive (value), 0.25, 2.0);
}

} // namespace halcyra
