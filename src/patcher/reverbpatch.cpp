// Life cycle, timing and event entries of the reverb patch.

#include "reverbpatch.h"

#include "PatchRound.h"
#include "ReverbParameters.h"

#include <algorithm>
#include <utility>

namespace halcyra
{

namespace
{
    /// Parameter indices with their start-up ranks; lower ranks are resent first.
    struct StartupOrder
    {
        std::array<ParameterIndex, param::count> index { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 };
        std::array<int, param::count> rank { 1, 1, 9, 9, 0, 0, 0, 0, 0, 6, 0, 0, 5, 6, 7, 0, 6, 0, 5, 0 };

        void swapEntries (std::size_t a, std::size_t b) noexcept
        {
            std::swap (index[a], index[b]);
            std::swap (rank[a], rank[b]);
        }

        /// Lomuto partition around the last element; returns where the pivot lands.
        std::ptrdiff_t partition (std::ptrdiff_t low, std::ptrdiff_t high) noexcept
        {
            const int pivot = rank[(std::size_t) high];
            std::ptrdiff_t store = low - 1;
            for (std::ptrdiff_t j = low; j < high; ++j)
                if (pivot >= rank[(std::size_t) j])
                    swapEntries ((std::size_t) ++store, (std::size_t) j);
            swapEntries ((std::size_t) (store + 1), (std::size_t) high);
            return store + 1;
        }

        // The sort is not stable: equal ranks come out in the order this exact quicksort leaves them, and the
        // engine receives them in that order.
        void sort (std::ptrdiff_t low, std::ptrdiff_t high) noexcept
        {
            while (low < high)
            {
                const auto pivot = partition (low, high);
                sort (low, pivot - 1);
                low = pivot + 1;
            }
        }
    };
}

reverbpatch::reverbpatch()
{
    for (std::size_t i = 0; i < numParameters; ++i)
        parameters[i] = { reverbParameterTable[i].constructionValue, reverbParameterTable[i].constructionValue };
}

reverbpatch::~reverbpatch() = default;

void reverbpatch::setEngineAndPatcher (EngineLink& engineLink)
{
    engine = &engineLink;
}

void reverbpatch::initialize (PatcherState&)
{
    scheduleStartupResend();
}

void reverbpatch::scheduleStartupResend()
{
    StartupOrder order;
    order.sort (0, (std::ptrdiff_t) param::count - 1);
    for (auto index : order.index)
        engine->scheduleParameterResend (index, 0.0);
}

void reverbpatch::advanceTime (MillisecondTime t)
{
    currentTime = t;
    const auto offset = (std::int64_t) patchRound ((t - engine->getCurrentTime()) * sampleRate * 0.001);
    sampleOffset = std::max<std::int64_t> (std::min<std::int64_t> (offset, (std::int64_t) blockSize - 1), 0);
}

void reverbpatch::prepareToProcess (double newSampleRate, std::size_t newMaxBlockSize, bool force)
{
    if (newSampleRate != sampleRate || newMaxBlockSize != maxBlockSize)
    {
        sampleRate = newSampleRate;
        invSampleRate = 1.0 / newSampleRate;
        blockSize = maxBlockSize = newMaxBlockSize;
    }
}

void reverbpatch::process (const SampleValue* const* inputs, std::size_t numInputs,
                           SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames)
{
    // Temporary pass-through until the signal chain is in place.
    blockSize = numFrames;
    advanceTime (engine->getCurrentTime());
    for (std::size_t ch = 0; ch < std::min<std::size_t> (numOutputs, 2); ++ch)
        if (outputs[ch] != nullptr)
        {
            const SampleValue* in = ch < numInputs ? inputs[ch] : nullptr;
            for (std::size_t i = 0; i < numFrames; ++i)
                outputs[ch][i] = in != nullptr ? in[i] : 0.0;
        }
    processedSamples += (std::int64_t) numFrames;
}

// ---- Event entries ----

void reverbpatch::processClockEvent (MillisecondTime time, ClockId clockId, bool, double value)
{
    advanceTime (time);
    if (clockId == rt60Clock)
        setParameterValue (param::rt60_param, value, time);
}

void reverbpatch::processNormalizedParameterEvent (ParameterIndex index, double normalizedValue, MillisecondTime time)
{
    advanceTime (time);
    setParameterNormalized (index, normalizedValue, time);
}

void reverbpatch::processParameterEvent (ParameterIndex index, double value, MillisecondTime time)
{
    advanceTime (time);
    setParameterValue (index, value, time);
}

void reverbpatch::processParameterEventWithTimeUpdate (ParameterIndex index, double value, MillisecondTime time)
{
    processParameterEvent (index, value, time);
}

void reverbpatch::onParameterResend (ParameterIndex index, MillisecondTime time)
{
    advanceTime (time);
    setParameterValue (index, getParameterValue (index), time);
}

} // namespace halcyra
