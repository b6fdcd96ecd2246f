/*
 * Keeps a stage's clock and its substitute channels, and resolves the tags it answers to.
 * prepareClock has to run before the first block, because it sizes the zero and discard buffers
 * that stand in for missing channels. beginBlock then sets the block length to which advanceTime
 * limits each event's offset.
 */
#include "Subpatcher.h"

#include "PatchRound.h"
#include "engine/PatcherInterface.h"

#include <algorithm>

namespace halcyra
{

Subpatcher::Subpatcher (const char* name, std::size_t numInputs)
    : patchName (name), numInputChannels (numInputs), valinTag (tagOf ("valin")), formatTag (tagOf ("format"))
{
}

MessageTag Subpatcher::addObjectName (const char* object)
{
    std::string name = patchName + "/" + object;
    // The tag is taken here because the push below moves the string away.
    const MessageTag tag = tagOf (name.c_str());
    objectNames.push_back ({ tag, std::move (name) });
    return tag;
}

// Message names are matched before object names. An object's pointer leads into the stored string,
// so a later addObjectName may invalidate it.
const char* Subpatcher::tagName (MessageTag tag) const noexcept
{
    for (const char* messageName : { "setup", "valin", "valout", "format" })
        if (tagOf (messageName) == tag)
            return messageName;

    for (const ObjectName& object : objectNames)
        if (object.tag == tag)
            return object.name.c_str();

    return "";
}

void Subpatcher::advanceTime (MillisecondTime time) noexcept
{
    currentTime = time;
    const MillisecondTime engineTime = engine != nullptr ? engine->getCurrentTime() : time;
    // At 48000 Hz, an event 2 ms past the engine's time lands at 2 * 48000 * 0.001 = 96; a
    // 64-sample block limits that to 63.
    const double offset = patchRound ((time - engineTime) * sampleRate * 0.001);
    // The lower limit is applied last, so a block size of 0, whose upper limit is -1, still gives
    // 0.
    sampleOffset = std::max (std::min (offset, static_cast<double> (blockSize) - 1.0), 0.0);
}

bool Subpatcher::prepareClock (double newSampleRate, std::size_t newMaxBlockSize, bool force)
{
    growSignal (zeroSignal, newMaxBlockSize);
    growSignal (discardSignal, newMaxBlockSize);

    if (newSampleRate == sampleRate && newMaxBlockSize == maxBlockSize)
        return force;

    blockSize = maxBlockSize = newMaxBlockSize;
    sampleRate = newSampleRate;
    return true;
}

void Subpatcher::beginBlock (std::size_t numFrames) noexcept
{
    blockSize = numFrames;
    // advanceTime to the engine's own time, whose offset inside the block is 0.
    if (engine != nullptr)
        currentTime = engine->getCurrentTime();
    sampleOffset = 0.0;
}

const SampleValue* Subpatcher::inputChannel (const SampleValue* const* inputs, std::size_t numInputs,
                                             std::size_t channel) const noexcept
{
    return channel < numInputs && inputs[channel] != nullptr ? inputs[channel] : zeroSignal.data();
}

SampleValue* Subpatcher::outputChannel (SampleValue* const* outputs, std::size_t numOutputs, std::size_t channel) noexcept
{
    return channel < numOutputs && outputs[channel] != nullptr ? outputs[channel] : discardSignal.data();
}

void Subpatcher::growSignal (std::vector<SampleValue>& signal, std::size_t numSamples)
{
    // A shorter block leaves the buffer alone, so returning to the longer size allocates nothing.
    if (signal.size() < numSamples)
        signal.resize (numSamples, 0.0);
}

} // namespace halcyra
