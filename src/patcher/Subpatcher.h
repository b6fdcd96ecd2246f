#pragma once

#include "engine/EngineLink.h"
#include "engine/ParameterTypes.h"
#include "engine/PatchList.h"
#include "engine/PatcherState.h"
#include "NumberBox.h"

#include <cstddef>
#include <string>
#include <vector>

namespace halcyra
{

/** What the seven stages around the reverb core have in common: their own block clock, spare channels
    for missing ones, and the face they show their parent patch.

    A stage has no parameters, no preset and no MIDI. Its controls are input routines named after the
    patch object they enter (`number_obj_37_value_set`); each takes the parent's current time, so a
    glide it starts begins at the event's sample inside the block. "valin" and "format" number messages
    reach the same objects by tag.

    Every stage also has, with the parent's contract:
    - initialize(): back to the construction state (ramps at 0 with nothing pending, boxes at 0 and
      format 6, no filter design, silent filter states); rate, block size and clock are kept;
    - clear(): silent filter states and no design, nothing else (a stage without filters has nothing);
    - jumpToTargets(): every glide in progress ends at once on its target (none without ramps);
    - prepareToProcess (sampleRate, maxBlockSize, force): sizes its buffers; a changed rate or size, or
      force, restarts its filters;
    - process (inputs, numInputs, outputs, numOutputs, frames): missing or null channels read silence or
      are discarded; an output may be the same memory as an input;
    - onNumberMessage (tag, objectTag, time, value): "valin" and "format" to its own objects.

    Call order, as for the parent: setEngineAndPatcher, initialize, prepareToProcess, then any interleaving
    of process and input routines, all on one thread.
*/
class Subpatcher
{
public:
    Subpatcher (const Subpatcher&) = delete;
    Subpatcher& operator= (const Subpatcher&) = delete;

    /// The engine whose clock this stage follows. Until it is set, events count as at the block start.
    void setEngineAndPatcher (EngineLink& engineLink) noexcept { engine = &engineLink; }

    /// The stage's name in the patch ("LowCut~"), which also keys its preset entry.
    const std::string& getName() const noexcept { return patchName; }
    ParameterIndex getNumParameters() const noexcept { return 0; }
    std::size_t getNumInputChannels() const noexcept { return numInputChannels; }
    std::size_t getNumOutputChannels() const noexcept { return 2; }
    double getSampleRate() const noexcept { return sampleRate; }
    std::size_t getMaxBlockSize() const noexcept { return maxBlockSize; }
    MillisecondTime getPatcherTime() const noexcept { return currentTime; }

    /// The name of a tag this stage knows ("valin", "LowCut~/number_obj-37", ...), or "".
    const char* tagName (MessageTag tag) const noexcept;

    // Stages without filters or ramps; the others hide these.
    void clear() noexcept {}
    void jumpToTargets() noexcept {}

    // A stage stores nothing in presets and reacts to no list, bang or data-view event.
    void writePreset (PatcherState&) noexcept {}
    void readPreset (MillisecondTime, PatcherState&) noexcept {}
    void onListMessage (MessageTag, MessageTag, MillisecondTime, const PatchList&) noexcept {}
    void onBangMessage (MessageTag, MessageTag, MillisecondTime) noexcept {}
    void onDataViewUpdate (std::size_t, MillisecondTime) noexcept {}

    /** Starts a block of numFrames on the stage's clock, as process() does; pair with endBlock. A caller
        that renders a held block of a stage itself brackets it with these two.
    */
    void beginBlock (std::size_t numFrames) noexcept;
    void endBlock() noexcept { processedSamples += static_cast<double> (blockSize); }

protected:
    Subpatcher (const char* name, std::size_t numInputs);
    ~Subpatcher() = default;

    /// Adds "<patch name>/<object>" to the names the stage answers and returns its tag.
    MessageTag addObjectName (const char* object);

    /// Moves the stage's clock to `time` and derives the event's sample offset inside the block.
    void advanceTime (MillisecondTime time) noexcept;

    /** Grows the spare channels to maxBlockSize and takes over rate and size when they changed.
        Returns the change mark: true when they changed or `force` is set.
    */
    bool prepareClock (double newSampleRate, std::size_t newMaxBlockSize, bool force);

    /// A host channel, or the zero buffer when it is missing.
    const SampleValue* inputChannel (const SampleValue* const* inputs, std::size_t numInputs, std::size_t channel) const noexcept;
    /// A host channel, or the discard buffer when it is missing.
    SampleValue* outputChannel (SampleValue* const* outputs, std::size_t numOutputs, std::size_t channel) noexcept;

    /// Sizes a signal buffer of the stage to at least numSamples, keeping its contents.
    static void growSignal (std::vector<SampleValue>& signal, std::size_t numSamples);

    bool isValinMessage (MessageTag tag) const noexcept { return tag == valinTag; }

    /** Delivers a number message addressed to one number box: "valin" calls enter (the box's input
        routine) with a value the box accepts, "format" sets the box's format. Returns whether the message
        was addressed to the box.
    */
    template <typename Enter>
    bool deliverToBox (MessageTag tag, MessageTag objectTag, MessageTag boxTag, NumberBox& box, double value, Enter enter)
    {
        if (objectTag != boxTag)
            return false;

        if (tag == valinTag)
        {
            if (box.accepts (value))
                enter();
        }
        else if (tag == formatTag)
            box.setFormat (value);

        return true;
    }

    // block clock: samples rendered before this block, and the current event's offset inside it
    double processedSamples = 0.0;
    double sampleOffset = 0.0;
    double sampleRate = 44100.0;
    std::size_t blockSize = 0;

private:
    struct ObjectName
    {
        MessageTag tag;
        std::string name;
    };

    EngineLink* engine = nullptr;
    std::string patchName;
    std::size_t numInputChannels;
    std::vector<ObjectName> objectNames;
    MessageTag valinTag;
    MessageTag formatTag;

    MillisecondTime currentTime = 0.0;
    std::size_t maxBlockSize = 0;

    // spare channels: read for a missing input, written for a missing output
    std::vector<SampleValue> zeroSignal;
    std::vector<SampleValue> discardSignal;
};

} // namespace halcyra
