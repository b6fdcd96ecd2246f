#pragma once

#include "engine/NullPatcher.h"

#include <array>
#include <functional>
#include <vector>

namespace halcyra::test
{

/** A small patcher that stands in for the reverb patch in engine tests.

    Four parameters; like the reverb patch it re-applies every stored value at time 0 from initialize,
    reports every change of a stored value to the engine, and can report a value of its own (`report`,
    as the reverb patch does with its reverb time) through a clock event scheduled one block ahead.
    Its audio is the input times `gain`. Every delivered event is recorded with the engine time of the
    block it arrived in.
*/
class FakePatcher final : public NullPatcher
{
public:
    enum Parameter : ParameterIndex
    {
        level,   ///< 0..100, initially 50
        toggle,  ///< 0 or 1, rounded
        depth,   ///< -1..1, initially 0.25
        report,  ///< 0..1000, written by the patcher itself
        numParameters
    };

    static constexpr ClockId reportClock = 0x5EED;
    /// The order of the start-up resend, deliberately not index order.
    static constexpr std::array<ParameterIndex, numParameters> startupOrder { depth, report, level, toggle };

    enum class Kind
    {
        parameter,
        resend,
        clock
    };

    struct Delivery
    {
        Kind kind;
        ParameterIndex index;  ///< the clock id for clock events
        double value;
        MillisecondTime time;
    };

    FakePatcher();

    ParameterIndex getNumParameters() const override { return numParameters; }
    std::string getParameterName (ParameterIndex index) const override { return getParameterId (index); }
    std::string getParameterId (ParameterIndex index) const override;
    double getParameterValue (ParameterIndex index) const override;
    void setParameterValue (ParameterIndex index, double value, MillisecondTime time) override;
    double constrainParameterValue (ParameterIndex index, double value) const override;

    void setEngineAndPatcher (EngineLink& engine) override { link = &engine; }
    void initialize (PatcherState& state) override;

    std::size_t getNumInputChannels() const override { return 2; }
    std::size_t getNumOutputChannels() const override { return 2; }
    bool hasFixedVectorSize() const override { return fixedVectorSize; }

    void process (const SampleValue* const* inputs, std::size_t numInputs,
                  SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) override;

    void processClockEvent (MillisecondTime time, ClockId clockId, bool hasValue, double value) override;
    void processParameterEvent (ParameterIndex index, double value, MillisecondTime time) override;
    void onParameterResend (ParameterIndex index, MillisecondTime time) override;

    /// The recorded deliveries of one kind, in order.
    std::vector<Delivery> deliveriesOf (Kind kind) const;

    // Set by the tests
    double gain = 0.5;
    bool fixedVectorSize = false;
    bool recording = true;
    /// When set, every block schedules the report clock for the start of the next block with reportValue.
    bool reportEveryBlock = false;
    double reportValue = 0.0;
    /// Called at the start of every process call, after the block's events were delivered.
    std::function<void()> onProcess;
    /// Called at the end of initialize, while the engine is installing this patcher.
    std::function<void()> onInitialize;

    // Recorded
    std::vector<Delivery> deliveries;
    std::vector<std::size_t> blockSizes;
    std::vector<MillisecondTime> blockStartTimes;
    std::size_t inputsSeen = 0;
    std::size_t outputsSeen = 0;

private:
    void record (Kind kind, ParameterIndex index, double value, MillisecondTime time);

    EngineLink* link = nullptr;
    std::array<double, numParameters> values { 50.0, 0.0, 0.25, 0.0 };
};

} // namespace halcyra::test
