/*
 * Joins the shell's float channels and index-based parameter calls to an Engine that works in
 * doubles. Parameter values go through parameterInterface, while names, counts and descriptors are
 * read from the installed patcher. Audio is widened into inputBuffer, rendered in pieces no longer
 * than the prepared maximum, and narrowed back out.
 */
#include "CoreObject.h"

#include "Engine.h"
#include "PatcherInterface.h"
#include "QueuedParameterInterface.h"

#include <algorithm>

namespace halcyra
{

CoreObject::CoreObject (std::unique_ptr<PatcherInterface> patcher)
    : engine (std::make_unique<Engine>()),
      parameterInterface (engine->createParameterInterface())
{
    engine->setPatcher (std::move (patcher));
}

// Defaulted here because unique_ptr needs the complete Engine and QueuedParameterInterface types,
// which the header only declares.
CoreObject::~CoreObject() = default;

ParameterIndex CoreObject::getNumParameters() const
{
    return engine->getPatcher().getNumParameters();
}

std::string CoreObject::getParameterId (ParameterIndex index) const
{
    return engine->getPatcher().getParameterId (index);
}

void CoreObject::getParameterInfo (ParameterIndex index, ParameterDescriptor& info) const
{
    engine->getPatcher().getParameterInfo (index, info);
}

double CoreObject::getParameterValue (ParameterIndex index) const
{
    return parameterInterface->getParameterValue (index);
}

void CoreObject::setParameterValue (ParameterIndex index, double value, MillisecondTime time)
{
    parameterInterface->setParameterValue (index, value, time);
}

ParameterIndex CoreObject::findParameterIndex (const std::string& id) const
{
    return engine->findParameterIndex (id);
}

bool CoreObject::prepareToProcess (double sampleRate, std::size_t maxBlockSize, bool force)
{
    // A refused preparation leaves the buffers at their old size, in step with the settings the
    // engine still has.
    if (! engine->prepareToProcess (sampleRate, maxBlockSize, force))
        return false;

    const auto& patcher = engine->getPatcher();
    inputBuffer.resize (patcher.getNumInputChannels(), maxBlockSize);
    outputBuffer.resize (patcher.getNumOutputChannels(), maxBlockSize);
    return true;
}

void CoreObject::process (const float* const* inputs, std::size_t numInputs,
                          float* const* outputs, std::size_t numOutputs, std::size_t numFrames)
{
    const auto pieceSize = inputBuffer.getMaxFrames();

    if (pieceSize == 0)
    {
        for (std::size_t channel = 0; channel < numOutputs; ++channel)
            std::fill_n (outputs[channel], numFrames, 0.0f);
        return;
    }

    // At least one engine block: a host's empty block is still the moment to deliver what is due.
    std::size_t offset = 0;
    do
    {
        // With 512 prepared, a block of 1200 frames runs as 512, 512 and 176; an empty block runs
        // once with 0.
        const auto frames = std::min (pieceSize, numFrames - offset);

        // Reading a piece before writing it is what permits shared pointers: narrow overwrites
        // only frames of this piece, and later input is still intact.
        inputBuffer.widen (inputs, numInputs, offset, frames);
        engine->process (inputBuffer.getChannels(), inputBuffer.getNumChannels(),
                         outputBuffer.getChannels(), outputBuffer.getNumChannels(), frames);
        outputBuffer.narrow (outputs, numOutputs, offset, frames);
        offset += frames;
    } while (offset < numFrames);
}

bool CoreObject::skipSilence (std::size_t numFrames)
{
    return inputBuffer.getMaxFrames() > 0 && engine->skipSilence (numFrames);
}

std::uint64_t CoreObject::getDeliveredChangeCount() const noexcept
{
    return engine->getDeliveredChangeCount();
}

double CoreObject::getTailPeak() const
{
    return engine->getPatcher().getTailPeak();
}

void CoreObject::reset()
{
    engine->reset();
}

Engine& CoreObject::getEngine() noexcept
{
    return *engine;
}

} // namespace halcyra
