#include "PatchRig.h"

#include "patcher/ReverbParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace halcyra
{
namespace
{

using Probe = ReverbpatchProbe;

// Builds the patch by hand because a PatchRig has already delivered the resends. Here initialize
// only queues them, so the blocks still show their own defaults.
TEST (ReverbpatchRouting, BlockInputsHoldTheirDefaultsBeforeTheStartupResend)
{
    test::FakeEngine engine;
    reverbpatch patch;
    patch.setEngineAndPatcher (engine);
    PatcherState state;
    patch.initialize (state);

    const auto& d = Probe::diffuser (patch);
    EXPECT_EQ (d.lfoRate, 0.2);
    EXPECT_EQ (d.preDelayMs, 0.0);
    // A default of the block and not a mapped parameter: the Size slot already holds 45, which
    // would map to 1.01.
    EXPECT_EQ (d.size, 0.82);
    EXPECT_EQ (d.dampHz, 8000.0);
    EXPECT_EQ (d.lfoDepthMs, 1.0);
    EXPECT_EQ (d.allpassGain, 0.0);
    EXPECT_EQ (d.inputGain, 0.0);

    const auto& t = Probe::tank (patch);
    EXPECT_EQ (t.crossoverHz, 0.0);
    EXPECT_EQ (t.lfoDepthMs, 1.0);
    EXPECT_EQ (t.size, 0.82);
    EXPECT_EQ (t.lfoRate, 0.2);
    EXPECT_EQ (t.inputGain, 0.0);
    EXPECT_EQ (t.feedback, 0.0);
    EXPECT_EQ (t.dampHz, 8000.0);
    EXPECT_EQ (t.bassMult, 0.0);
}

TEST (ReverbpatchRouting, StartupResendDeliversTheInitialValuesToTheBlocks)
{
    test::PatchRig rig;
    const auto& d = Probe::diffuser (rig.patch);
    const auto& t = Probe::tank (rig.patch);

    EXPECT_DOUBLE_EQ (t.size, 1.01);
    EXPECT_DOUBLE_EQ (d.size, 1.01);
    // r_Damp starts at 20, which lies in the low part of its range where the frequency is held at
    // the 12000 ceiling.
    EXPECT_EQ (t.dampHz, 12000.0);
    EXPECT_EQ (d.dampHz, 12000.0);
    EXPECT_DOUBLE_EQ (t.feedback, 0.55);
    EXPECT_EQ (t.inputGain, 1.0);
    EXPECT_DOUBLE_EQ (d.inputGain, 0.7);
    EXPECT_DOUBLE_EQ (d.allpassGain, 0.696);
    EXPECT_EQ (d.preDelayMs, 20.0);
    EXPECT_EQ (t.lfoRate, 0.2);
    EXPECT_EQ (d.lfoRate, 0.2);
    EXPECT_EQ (t.lfoDepthMs, 0.3);
    EXPECT_EQ (d.lfoDepthMs, 0.3);
    // The crossover slot is still below 400 at start-up, so the lower limit of the mapping decides
    // the result.
    EXPECT_EQ (t.crossoverHz, 400.0);
    EXPECT_EQ (t.bassMult, 0.25);
    EXPECT_EQ (Probe::number_obj_43 (rig.patch).value, 0.5);
    EXPECT_EQ (Probe::number_obj_136 (rig.patch).value, 0.0);
    EXPECT_EQ (Probe::toggle_obj_37 (rig.patch), 0.0);
}

// The reverb core's tests, goldens and benchmarks render with the blocks' atDefaultParameters(), which
// stand for the patch at its initial values: they must be what the routing actually hands over.
TEST (ReverbpatchRouting, StartupResendDeliversWhatTheBlocksTakeAsDefaults)
{
    test::PatchRig rig;
    const auto& t = Probe::tank (rig.patch);
    const auto& d = Probe::diffuser (rig.patch);
    const auto tank = TankControls::atDefaultParameters();
    const auto diffuser = DiffuserControls::atDefaultParameters();

    // The diffuser's inputGain differs in the last bit: the map gives 70 * 0.01 = 0.7000000000000001.
    const struct { const char* name; double delivered, assumed; } inputs[] = {
        { "tank crossoverHz", t.crossoverHz, tank.crossoverHz },
        { "tank lfoDepthMs", t.lfoDepthMs, tank.lfoDepthMs },
        { "tank size", t.size, tank.size },
        { "tank lfoRate", t.lfoRate, tank.lfoRate },
        { "tank inputGain", t.inputGain, tank.inputGain },
        { "tank feedback", t.feedback, tank.feedback },
        { "tank dampHz", t.dampHz, tank.dampHz },
        { "tank bassMult", t.bassMult, tank.bassMult },
        { "diffuser lfoRate", d.lfoRate, diffuser.lfoRate },
        { "diffuser preDelayMs", d.preDelayMs, diffuser.preDelayMs },
        { "diffuser size", d.size, diffuser.size },
        { "diffuser dampHz", d.dampHz, diffuser.dampHz },
        { "diffuser lfoDepthMs", d.lfoDepthMs, diffuser.lfoDepthMs },
        { "diffuser allpassGain", d.allpassGain, diffuser.allpassGain },
        { "diffuser inputGain", d.inputGain, diffuser.inputGain },
    };
    for (const auto& input : inputs)
        EXPECT_DOUBLE_EQ (input.delivered, input.assumed) << input.name;
}

/// Where the patch narrows a parameter's range on purpose: every value below `floor` arrives as `floor`.
struct Narrowing
{
    param::Index parameter;
    double floor;
};
constexpr Narrowing narrowings[] = { { param::xover, 400.0 }, { param::himid_qf, 0.5 } };

double floorOf (param::Index parameter)
{
    for (const auto& n : narrowings)
        if (n.parameter == parameter)
            return n.floor;
    return reverbParameterTable[parameter].min;
}

// The parameter table is the contract with the host, while the boxes, maps and clamps below the slots carry
// limits of their own: a row that grows, or a box that shrinks, must not cut the range without a word.
TEST (ReverbpatchRouting, ObjectsBelowTheSlotsPassEachParametersWholeRange)
{
    test::PatchRig rig;
    for (const auto& object : Probe::limitsBelowSlots (rig.patch))
    {
        const auto& row = reverbParameterTable[object.parameter];
        SCOPED_TRACE (object.object);
        if (object.isMap)
        {
            // A map spans exactly its row, whichever way round, or its curve would not be the one intended.
            EXPECT_EQ (std::min (object.low, object.high), row.min);
            EXPECT_EQ (std::max (object.low, object.high), row.max);
            continue;
        }
        EXPECT_EQ (std::max (object.low, row.min), floorOf (object.parameter));
        EXPECT_GE (object.high, row.max);
    }
}

// The clamps the routing applies on the way to the blocks, at both ends of each row.
TEST (ReverbpatchRouting, BlockInputsFollowTheirRowToBothEnds)
{
    using Read = double (*) (const reverbpatch&);
    const struct { param::Index index; Read destination; } cases[] = {
        { param::lfo1_rate, [] (const reverbpatch& p) { return Probe::tank (p).lfoRate; } },
        { param::lfo1_rate, [] (const reverbpatch& p) { return Probe::diffuser (p).lfoRate; } },
        { param::pre_del, [] (const reverbpatch& p) { return Probe::diffuser (p).preDelayMs; } },
        { param::lfo1_bw, [] (const reverbpatch& p) { return Probe::tank (p).lfoDepthMs; } },
        { param::lfo1_bw, [] (const reverbpatch& p) { return Probe::diffuser (p).lfoDepthMs; } },
        { param::xover, [] (const reverbpatch& p) { return Probe::tank (p).crossoverHz; } },
        { param::bass_mult, [] (const reverbpatch& p) { return Probe::tank (p).bassMult; } },
    };

    test::PatchRig rig;
    for (const auto& c : cases)
    {
        const auto& row = reverbParameterTable[c.index];
        for (const double value : { row.min, row.max })
        {
            rig.patch.setParameterValue (c.index, value, rig.engine.now);
            EXPECT_EQ (c.destination (rig.patch), std::max (value, floorOf (c.index))) << row.id << " = " << value;
        }
    }
}

// Each reader picks out one destination, so a parameter that feeds both blocks can be checked in
// either of them by separate cases.
TEST (ReverbpatchRouting, EachParameterReachesItsDestinationMapped)
{
    using Read = std::function<double (const reverbpatch&)>;
    const Read tankCrossover = [] (const reverbpatch& p) { return Probe::tank (p).crossoverHz; };
    const Read tankInputGain = [] (const reverbpatch& p) { return Probe::tank (p).inputGain; };
    const Read diffuserInputGain = [] (const reverbpatch& p) { return Probe::diffuser (p).inputGain; };
    const Read tankDamping = [] (const reverbpatch& p) { return Probe::tank (p).dampHz; };
    const Read diffuserDamping = [] (const reverbpatch& p) { return Probe::diffuser (p).dampHz; };
    const Read allpassGain = [] (const reverbpatch& p) { return Probe::diffuser (p).allpassGain; };
    const Read tankSize = [] (const reverbpatch& p) { return Probe::tank (p).size; };
    const Read diffuserSize = [] (const reverbpatch& p) { return Probe::diffuser (p).size; };
    const Read feedback = [] (const reverbpatch& p) { return Probe::tank (p).feedback; };
    const Read bassMult = [] (const reverbpatch& p) { return Probe::tank (p).bassMult; };
    const Read preDelay = [] (const reverbpatch& p) { return Probe::diffuser (p).preDelayMs; };
    const Read tankLfoRate = [] (const reverbpatch& p) { return Probe::tank (p).lfoRate; };
    const Read diffuserLfoDepth = [] (const reverbpatch& p) { return Probe::diffuser (p).lfoDepthMs; };
    const Read highMidQ = [] (const reverbpatch& p) { return Probe::number_obj_43 (p).value; };
    const Read mixTarget = [] (const reverbpatch& p) { return Probe::number_obj_136 (p).value; };
    const Read rt60Display = [] (const reverbpatch& p) { return Probe::number_obj_42 (p).value; };
    const Read lowcutToggle = [] (const reverbpatch& p) { return Probe::toggle_obj_37 (p); };

    // Cases sit at the ends of a mapping and around its limits. The tank input gain is twice the
    // diffuser's but stops at 1: 25 gives 0.5 and 0.25, 60 gives 1.0 and 0.6. Damping falls as
    // 16000 - 155 * value under a ceiling of 12000: 50 gives 8250, 100 gives 500, and 25 would
    // give 12125 and is held at 12000. The allpass gain runs from 0.5 to 0.99 over 0..10.
    // Crossover values below 400 and Q values below 0.5 are lifted to those limits.
    const struct { ParameterIndex index; double value; Read destination; double expected; } cases[] = {
        { param::xover, 150.0, tankCrossover, 400.0 },
        { param::xover, 400.0, tankCrossover, 400.0 },
        { param::xover, 1234.0, tankCrossover, 1234.0 },
        { param::xover, 2000.0, tankCrossover, 2000.0 },
        { param::r_InGain, 60.0, tankInputGain, 1.0 },
        { param::r_InGain, 60.0, diffuserInputGain, 0.6 },
        { param::r_InGain, 25.0, tankInputGain, 0.5 },
        { param::r_InGain, 25.0, diffuserInputGain, 0.25 },
        { param::r_Damp, 100.0, tankDamping, 500.0 },
        { param::r_Damp, 100.0, diffuserDamping, 500.0 },
        { param::r_Damp, 0.0, tankDamping, 12000.0 },
        { param::r_Damp, 25.0, diffuserDamping, 12000.0 },
        { param::r_Damp, 50.0, tankDamping, 8250.0 },
        { param::apf_g, 10.0, allpassGain, 0.99 },
        { param::apf_g, 0.0, allpassGain, 0.5 },
        { param::Size, 0.0, tankSize, 0.2 },
        { param::Size, 50.0, tankSize, 1.1 },
        { param::Size, 100.0, diffuserSize, 2.0 },
        { param::r_Feedback, 0.0, feedback, 0.1 },
        { param::r_Feedback, 50.0, feedback, 0.55 },
        { param::r_Feedback, 100.0, feedback, 1.0 },
        { param::bass_mult, 0.25, bassMult, 0.25 },
        { param::bass_mult, 1.3, bassMult, 1.3 },
        { param::bass_mult, 2.0, bassMult, 2.0 },
        { param::pre_del, 123.0, preDelay, 123.0 },
        { param::lfo1_rate, 2.5, tankLfoRate, 2.5 },
        { param::lfo1_bw, 1.5, diffuserLfoDepth, 1.5 },
        { param::himid_qf, 0.25, highMidQ, 0.5 },
        { param::himid_qf, 0.4, highMidQ, 0.5 },
        { param::himid_qf, 0.5, highMidQ, 0.5 },
        { param::himid_qf, 3.0, highMidQ, 3.0 },
        { param::mix, 37.0, mixTarget, 0.37 },
        { param::rt60_param, 3.25, rt60Display, 3.25 },
        { param::lowcut, 1.0, lowcutToggle, 1.0 },
        { param::lowcut, 0.0, lowcutToggle, 0.0 },
    };

    // One rig serves the whole table, so earlier settings stay in force. This works because each
    // case sets its parameter again and reads only a destination of that parameter.
    test::PatchRig rig;
    for (const auto& c : cases)
    {
        rig.patch.setParameterValue (c.index, c.value, rig.engine.now);
        // Read straight after the set, with no rendering in between, so the value has to arrive
        // within the call. The tolerance only absorbs floating-point rounding in the scaling.
        EXPECT_NEAR (c.destination (rig.patch), c.expected, 1e-12)
            << rig.patch.getParameterId (c.index) << " = " << c.value;
    }
}

} // namespace
} // namespace halcyra
