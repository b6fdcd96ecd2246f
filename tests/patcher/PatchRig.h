#pragma once

#include "FakeEngine.h"

#include "patcher/reverbpatch.h"

#include <cstddef>
#include <vector>

namespace halcyra
{

/// Reads the values the routing last handed to the patch's objects.
struct ReverbpatchProbe
{
    /// The limits an object right below a parameter slot applies: a number box's range, or the input
    /// span of a range map (low > high for a reversed map).
    struct ObjectLimits
    {
        param::Index parameter;
        const char* object;
        bool isMap;
        double low, high;
    };

    static std::vector<ObjectLimits> limitsBelowSlots (const reverbpatch& p)
    {
        const auto box = [] (param::Index index, const char* name, const NumberBox& b) {
            return ObjectLimits { index, name, false, b.min, b.max };
        };
        const auto map = [] (param::Index index, const char* name, const ScaleMap& m) {
            return ObjectLimits { index, name, true, m.inLow, m.inHigh };
        };
        return {
            box (param::low_cut, "number_obj-24", p.number_obj_24),
            box (param::preq_level, "number_obj-68", p.number_obj_68),
            box (param::post_level, "number_obj-87", p.number_obj_87),
            box (param::r_Feedback, "number_obj-35", p.number_obj_35),
            map (param::r_Feedback, "feedbackMap", p.feedbackMap),
            map (param::r_InGain, "tankInputGainMap", p.tankInputGainMap),
            map (param::r_InGain, "diffuserInputGainMap", p.diffuserInputGainMap),
            map (param::r_Damp, "dampingMap", p.dampingMap),
            map (param::apf_g, "allpassGainMap", p.allpassGainMap),
            box (param::mix, "number_obj-139", p.number_obj_139),
            box (param::Size, "number_obj-20", p.number_obj_20),
            map (param::Size, "sizeMap", p.sizeMap),
            box (param::himidfq, "number_obj-105", p.number_obj_105),
            box (param::himid_lev, "number_obj-103", p.number_obj_103),
            box (param::high_cut, "number_obj-6", p.number_obj_6),
            box (param::himid_qf, "number_obj-43", p.number_obj_43),
            box (param::xover, "number_obj-50", p.number_obj_50),
            box (param::bass_mult, "number_obj-120", p.number_obj_120),
        };
    }

    static const auto& tank (const reverbpatch& p) { return p.tankInputs; }
    static const auto& diffuser (const reverbpatch& p) { return p.diffuserInputs; }
    static const NumberBox& number_obj_43 (const reverbpatch& p) { return p.number_obj_43; }
    static const NumberBox& number_obj_136 (const reverbpatch& p) { return p.number_obj_136; }
    static const NumberBox& number_obj_42 (const reverbpatch& p) { return p.number_obj_42; }
    static const NumberBox& number_obj_20 (const reverbpatch& p) { return p.number_obj_20; }
    static const NumberBox& number_obj_50 (const reverbpatch& p) { return p.number_obj_50; }
    static double toggle_obj_37 (const reverbpatch& p) { return p.toggle_obj_37_value; }
    static const PatchList& message_obj_39 (const reverbpatch& p) { return p.message_obj_39; }
};

namespace test
{

/// A reverb patch on a fake engine, initialised, prepared and given its start-up resend.
struct PatchRig
{
    explicit PatchRig (double sampleRate = 44100.0, std::size_t maxBlock = 512)
        : blockSize (maxBlock), left (maxBlock), right (maxBlock)
    {
        patch.setEngineAndPatcher (engine);
        PatcherState state;
        patch.initialize (state);
        patch.prepareToProcess (sampleRate, maxBlock, false);
        engine.deliverDue (patch, 0.0);
    }

    /// Renders one block of `frames` in place over left/right (which hold the input on entry).
    void render (std::size_t frames, std::size_t numChannels = 2)
    {
        const SampleValue* ins[] = { left.data(), right.data() };
        SampleValue* outs[] = { left.data(), right.data() };
        engine.runBlock (patch, ins, numChannels, outs, 2, frames);
    }

    /// Renders `count` silent blocks of the full block size.
    void renderSilence (std::size_t count)
    {
        for (std::size_t b = 0; b < count; ++b)
        {
            std::fill (left.begin(), left.end(), 0.0);
            std::fill (right.begin(), right.end(), 0.0);
            render (blockSize);
        }
    }

    /// The ms time of a sample `offset` samples into the next block.
    MillisecondTime timeAt (double offset) const { return engine.now + offset * 1000.0 / patch.getSampleRate(); }

    FakeEngine engine;
    reverbpatch patch;
    std::size_t blockSize;
    std::vector<SampleValue> left, right;
};

} // namespace test
} // namespace halcyra
