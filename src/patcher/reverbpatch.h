#pragma once

#include "engine/PatcherInterface.h"
#include "patcher/NumberBox.h"
#include "patcher/Ramp.h"
#include "patcher/ReverbParameters.h"
#include "patcher/ScaleMap.h"
#include "patcher/Snapshot.h"
#include "patcher/StereoDcBlocker.h"
#include "patcher/Subpatcher_72.h"
#include "patcher/Subpatcher_73.h"
#include "patcher/Subpatcher_74.h"
#include "patcher/Subpatcher_75.h"
#include "patcher/Subpatcher_76.h"
#include "patcher/Subpatcher_77.h"
#include "patcher/Subpatcher_78.h"
#include "reverb/ReverbDataRefs.h"
#include "reverb/gen_01.h"
#include "reverb/gen_02.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace halcyra
{

/** The reverb patch: twenty parameters routed through number boxes, range maps and ramps into the filter,
    level and mix stages and the two reverb blocks.

    Written in the style of generated patch code: every patch object is a group of plain member fields named
    after its tag, and every connection is a direct call from one object's output to the next object's input.
    Must be linked to its engine (setEngineAndPatcher) before anything but the constant queries is called.
*/
class reverbpatch final : public PatcherInterface
{
public:
    static constexpr ParameterIndex numParameters = param::count;
    /// The clock under which the reverb-time estimate is reported back to the patch.
    static constexpr ClockId rt60Clock = 0x622A0C4F;

    reverbpatch();
    ~reverbpatch() override;

    reverbpatch (const reverbpatch&) = delete;
    reverbpatch& operator= (const reverbpatch&) = delete;

    // Parameter table
    ParameterIndex getNumParameters() const override;
    std::string getParameterName (ParameterIndex index) const override;
    std::string getParameterId (ParameterIndex index) const override;
    void getParameterInfo (ParameterIndex index, ParameterDescriptor& info) const override;
    double getParameterValue (ParameterIndex index) const override;
    void setParameterValue (ParameterIndex index, double value, MillisecondTime time) override;
    double getParameterNormalized (ParameterIndex index) const override;
    void setParameterNormalized (ParameterIndex index, double normalizedValue, MillisecondTime time) override;
    double convertToNormalizedParameterValue (ParameterIndex index, double value) const override;
    double convertFromNormalizedParameterValue (ParameterIndex index, double normalizedValue) const override;
    double constrainParameterValue (ParameterIndex index, double value) const override;

    /// Tells the engine that a parameter changed, with its current value unless ignoreValue is set.
    void reportParameter (ParameterIndex index, bool ignoreValue);

    // Set-up
    void setEngineAndPatcher (EngineLink& engine) override;
    void initialize (PatcherState& state) override;

    int getNumMidiInputPorts() const override { return 1; }
    int getNumMidiOutputPorts() const override { return 0; }
    std::size_t getNumInputChannels() const override { return 2; }
    std::size_t getNumOutputChannels() const override { return 2; }

    // Block processing
    void prepareToProcess (double sampleRate, std::size_t maxBlockSize, bool force) override;
    void process (const SampleValue* const* inputs, std::size_t numInputs,
                  SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) override;
    void reset() override;
    void skipSilence (std::size_t numFrames) override;
    double getTailPeak() const override { return tailPeak; }

    // Presets
    void writePreset (PatcherState& state) override;
    void readPreset (MillisecondTime time, PatcherState& state) override;

    // Data refs
    std::size_t dataRefCount() const override;
    DataRef* dataRef (std::size_t index) override;

    // Messages
    std::string tagName (MessageTag tag) const override;

    std::size_t getMaxBlockSize() const override { return maxBlockSize; }
    double getSampleRate() const override { return sampleRate; }
    bool hasFixedVectorSize() const override { return false; }
    MillisecondTime getPatcherTime() const override { return currentTime; }

    // Event entries
    void processMidiEvent (MillisecondTime time, int port, const std::uint8_t* data, std::size_t length) override;
    void processClockEvent (MillisecondTime time, ClockId clockId, bool hasValue, double value) override;
    void processNormalizedParameterEvent (ParameterIndex index, double normalizedValue, MillisecondTime time) override;
    void processParameterEvent (ParameterIndex index, double value, MillisecondTime time) override;
    void processParameterEventWithTimeUpdate (ParameterIndex index, double value, MillisecondTime time) override;
    void onDataViewUpdate (std::size_t dataRefIndex, MillisecondTime time) override;
    void onNumberMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, double value) override;
    void onListMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, const PatchList& list) override;
    void onBangMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time) override;
    void onParameterResend (ParameterIndex index, MillisecondTime time) override;

private:
    // Lets the tests read the values the routing hands to each object.
    friend struct ReverbpatchProbe;

    /// Moves the patch clock to t and turns t into a sample offset inside the current block.
    void advanceTime (MillisecondTime t);
    /// Schedules the start-up resend of every parameter at time 0, in the patch's start-up order.
    void scheduleStartupResend();
    /// Hands a stored parameter value to the patch objects below its slot.
    void routeParameter (ParameterIndex index, double value);
    /// Ends every glide and slew on its target, so that a block sounds as if the patch had long settled.
    void startAtSettings() noexcept;

    /** The stages in front of the reverb blocks: pre low cut, DC blockers A and B, input level. When their
        controls rest they run in one pass per sample, else stage by stage through the scratch signals.
    */
    void runInputStages (const SampleValue* leftIn, const SampleValue* rightIn, SampleValue* leftOut,
                         SampleValue* rightOut, SampleValue* scratchLeft, SampleValue* scratchRight) noexcept;
    /** The stages behind them: low cut, high-mid band, high cut, output level, mix against the dry input,
        DC blockers C and D and the output clip; in one pass per sample when all their controls rest. The
        wet signals and the scratch ones are overwritten.
    */
    void runOutputStages (const SampleValue* dryLeft, const SampleValue* dryRight, SampleValue* wetLeft,
                          SampleValue* wetRight, SampleValue* leftOut, SampleValue* rightOut, SampleValue* scratchLeft,
                          SampleValue* scratchRight, SampleValue* mixSignal) noexcept;

    /// Calls f on every sub-patcher, always in the same order, from the mix back to the pre low cut.
    template <typename F>
    void forEachSubpatcher (F&& f) { forEachSubpatcherOf (*this, f); }
    template <typename F>
    void forEachSubpatcher (F&& f) const { forEachSubpatcherOf (*this, f); }
    template <typename Self, typename F>
    static void forEachSubpatcherOf (Self& self, F& f)
    {
        f (self.fullMix);
        f (self.postqLevel);
        f (self.lowCut);
        f (self.highCut);
        f (self.highMid);
        f (self.preqLevel);
        f (self.preqLowCut);
    }

    // Input routines of the top-level objects, in the order of the parameter table. Each takes the value
    // arriving at the object, passes it through and calls the next object's input.
    void toggle_obj_37_value_set (double value);
    void number_obj_24_value_set (double value);
    void number_obj_68_value_set (double value);
    void number_obj_87_value_set (double value);
    void number_obj_35_value_set (double value);
    void inputGain_set (double value);
    void lfoRate_set (double value);
    void damping_set (double value);
    void allpassGain_set (double value);
    void number_obj_139_value_set (double value);
    void number_obj_136_value_set (double value);
    void preDelay_set (double value);
    void number_obj_20_value_set (double value);
    void number_obj_105_value_set (double value);
    void number_obj_103_value_set (double value);
    void number_obj_6_value_set (double value);
    void lfoDepth_set (double value);
    void number_obj_43_value_set (double value);
    void number_obj_42_value_set (double value);
    void number_obj_50_value_set (double value);
    void number_obj_120_value_set (double value);

    /// A top-level number box as messages address it: its tag name, its fields and its input routine.
    struct NumberBoxObject
    {
        const char* name;
        NumberBox reverbpatch::*box;
        void (reverbpatch::*input) (double);
    };
    /// Every top-level number box, defined with its entries so that none can be left empty.
    static const NumberBoxObject numberBoxObjects[];
    static const NumberBoxObject* findNumberBox (MessageTag objectTag);

    // Parameter slots: the current value and the value at the last change notice.
    struct ParameterSlot
    {
        double value;
        double lastValue;
    };
    std::array<ParameterSlot, numParameters> parameters {};

    EngineLink* engine = nullptr;

    // Timing: the patch clock, the sample rate and the block sizes of the last prepare
    MillisecondTime currentTime = 0.0;
    std::int64_t sampleOffset = 0;  ///< of the current event inside the block
    double sampleRate = 44100.0;
    double invSampleRate = 1.0 / 44100.0;
    std::size_t blockSize = 0;
    std::size_t maxBlockSize = 0;
    std::int64_t processedSamples = 0;
    /// The tank's largest output magnitude in the last rendered block.
    double tailPeak = 0.0;
    /// Set from construction and by reset until the next block: that block starts at the settings its
    /// events leave (start-up resend, host values), instead of gliding there from the start values.
    bool startPending = true;

    // Scratch signals S0..S4 that the chain rotates through, and the spare channels that stand in for
    // a missing host input (zeros, never written) or output (written, never read)
    std::array<std::vector<SampleValue>, 5> signals;
    std::vector<SampleValue> zeroSignal;
    std::vector<SampleValue> discardSignal;

    // The sub-patchers, each fed by the top-level objects named in routing
    Subpatcher_72 fullMix;     // "Full_Mix~": equal-power dry/wet mix
    Subpatcher_73 postqLevel;  // "postq_Level~": output level
    Subpatcher_74 lowCut;      // "LowCut~": high-pass after the tank
    Subpatcher_75 highCut;     // "HighCut~": low-pass after the high-mid band
    Subpatcher_76 highMid;     // "HighMid~": peak band
    Subpatcher_77 preqLevel;   // "preq_Level~": input level
    Subpatcher_78 preqLowCut;  // "preq_LowCut~": pre low cut, 20 or 45 Hz

    // The 44 buffers of the reverb blocks; declared before the blocks, which bind views onto them
    ReverbDataRefs dataRefs;

    // gen_02: the diffuser, fed by the level stage; its inputs as the routing last set them
    gen_02 diffuser;
    DiffuserControls diffuserInputs;

    // gen_01: the tank, fed by the diffuser; its inputs as the routing last set them
    gen_01 tank;
    TankControls tankInputs;

    // The LFO taps of the block, computed once from the diffuser's LFO for both blocks, which the routing
    // gives the same rate and depth
    LfoTapBlock lfoTaps;

    // DC blockers: A and B (left, right) after the pre low cut, C and D in front of the outputs
    StereoDcBlocker inputDcBlockers;
    StereoDcBlocker outputDcBlockers;

    // Snapshot of the tank's reverb-time signal every 5 ms, scheduled back as the rt60 clock
    Snapshot rt60Snapshot;

    // lowcut: toggle_obj-37 (on when non-zero), feeds the pre low cut's switch
    double toggle_obj_37_value = 0.0;
    // low_cut: number_obj-24, feeds the low cut's cutoff
    NumberBox number_obj_24 { 10.0, 1500.0 };
    // preq_level: number_obj-68, feeds the input level
    NumberBox number_obj_68 { -100.0, 100.0 };
    // post_level: number_obj-87, feeds the output level
    NumberBox number_obj_87 { -100.0, 100.0 };
    // r_Feedback: number_obj-35, then the feedback map, feeds the tank's feedback
    NumberBox number_obj_35 { 0.0, 100.0 };
    ScaleMap feedbackMap { 0.0, 100.0, 0.1, 1.0 };
    // r_InGain: two maps, feed the tank's and the diffuser's input gains
    ScaleMap tankInputGainMap { 0.0, 100.0, 0.0, 2.0 };
    ScaleMap diffuserInputGainMap { 0.0, 100.0, 0.0, 1.0 };
    // r_Damp: the damping map (reversed), feeds both blocks' damping frequency
    ScaleMap dampingMap { 100.0, 0.0, 500.0, 16000.0 };
    // apf_g: the all-pass gain map, feeds the diffuser
    ScaleMap allpassGainMap { 0.0, 10.0, 0.5, 0.99 };
    // mix: number_obj-139 (percent), divided by 100 into number_obj-136, feeds the mix ramp
    NumberBox number_obj_139 { 0.0, 100.0 };
    NumberBox number_obj_136;
    Ramp mixRamp { 10.0 };
    // Size: number_obj-20, then the size map, feeds both blocks' size
    NumberBox number_obj_20 { 0.0, 100.0 };
    ScaleMap sizeMap { 0.0, 100.0, 0.2, 2.0 };
    // himidfq, himid_lev, himid_qf: number_obj-105, -103 and -43, feed the high-mid band (a Q below 0.5
    // arrives as 0.5)
    NumberBox number_obj_105 { 1000.0, 8000.0 };
    NumberBox number_obj_103 { -18.0, 18.0 };
    NumberBox number_obj_43 { 0.5, 7.0 };
    // high_cut: number_obj-6, feeds the high cut's cutoff
    NumberBox number_obj_6 { 300.0, 20000.0 };
    // rt60_param: number_obj-42, display only
    NumberBox number_obj_42;
    // xover: number_obj-50, feeds the tank's crossover (settings from 100 to 400 Hz all give 400)
    NumberBox number_obj_50 { 400.0, 8000.0 };
    // bass_mult: number_obj-120, feeds the tank's bass multiplier
    NumberBox number_obj_120 { 0.0, 4.0 };
    // message_obj-39: a message box whose contents only a "listin" message replaces; it sends nothing
    PatchList message_obj_39;
};

} // namespace halcyra
