#pragma once

#include "ConversionBuffer.h"
#include "ParameterTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace halcyra
{

class Engine;
class PatcherInterface;
class QueuedParameterInterface;

/** The engine host as the plug-in shell sees it: parameter access by index that is safe from any thread,
    and block processing of single-precision channels on the audio thread.

    Owns an Engine with the patcher it was given installed. Parameter changes are clamped, published at
    once to getParameterValue, and delivered to the patch before the next block.
*/
class CoreObject
{
public:
    /// Hosts `patcher`, which must not be null.
    explicit CoreObject (std::unique_ptr<PatcherInterface> patcher);
    ~CoreObject();

    CoreObject (const CoreObject&) = delete;
    CoreObject& operator= (const CoreObject&) = delete;

    ParameterIndex getNumParameters() const;
    std::string getParameterId (ParameterIndex index) const;
    void getParameterInfo (ParameterIndex index, ParameterDescriptor& info) const;

    /// The latest value set or published for index; 0 outside the table. Any thread.
    double getParameterValue (ParameterIndex index) const;
    /// Clamps value, publishes it and queues it for the next block (time 0 means now). Any thread,
    /// lock-free and allocation-free. Non-finite values are ignored.
    void setParameterValue (ParameterIndex index, double value, MillisecondTime time = 0);
    /// invalidParameterIndex for an ID the patch does not have.
    ParameterIndex findParameterIndex (const std::string& id) const;

    /// Message thread, never during process; sizes the conversion buffers. Returns whether it was carried
    /// out (not while a patcher is being installed).
    bool prepareToProcess (double sampleRate, std::size_t maxBlockSize, bool force = false);

    /// Audio thread. Inputs are all read before outputs are written, so the same pointers may be passed
    /// for both. A block longer than the prepared maximum is rendered as several engine blocks of at most
    /// that size; a block of no frames still delivers what is due. Before the first prepareToProcess the
    /// outputs are cleared. Missing inputs read silence.
    void process (const float* const* inputs, std::size_t numInputs,
                  float* const* outputs, std::size_t numOutputs, std::size_t numFrames);

    /** Audio thread: lets a patch that holds only silence skip a block of silent input instead of rendering
        it (Engine::skipSilence); the outputs are left alone. False, with nothing done, when the block must be
        processed: a change is due in it, or the engine is not prepared.
    */
    bool skipSilence (std::size_t numFrames);
    /// How many parameter changes have reached the patch so far; a block that raises it changed the settings.
    std::uint64_t getDeliveredChangeCount() const noexcept;
    /// The largest magnitude of the reverberated signal in the last processed block, before the mix.
    double getTailPeak() const;

    /// Silences the patch at its current settings; queued changes still reach it. Audio thread or between
    /// blocks, never during one; allocation-free.
    void reset();

    /// The engine, for tests and tools that need to reach the patch directly.
    Engine& getEngine() noexcept;

private:
    // Destroyed in reverse order: the buffers, then the interface (which unregisters), then the engine.
    std::unique_ptr<Engine> engine;
    std::unique_ptr<QueuedParameterInterface> parameterInterface;
    ConversionBuffer inputBuffer;
    ConversionBuffer outputBuffer;
};

} // namespace halcyra
