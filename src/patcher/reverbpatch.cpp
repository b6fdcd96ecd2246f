// Life cycle, timing and event entries of the reverb patch.

#include "reverbpatch.h"

#include "PatchRound.h"

#include <algorithm>
#include <utility>

namespace halcyra
{

namespace
{
    /// Parameter indices with their start-up ranks, in table order until sorted; lower ranks are resent first.
    struct StartupOrder
    {
        std::array<ParameterIndex, param::count> index {};
        std::array<int, param::count> rank {};

        StartupOrder() noexcept
        {
            for (const auto& row : reverbParameterTable)
            {
                index[row.index] = row.index;
                rank[row.index] = row.startupRank;
            }
        }

        void swapEntries (std::size_t a, std::size_t b) noexcept
        {
            std::swap (index[a], index[b]);
            std::swap (rank[a], rank[b]);
        }

        /// Lomuto partition around the last element; returns where the pivot lands.
        std::ptrdiff_t partition (std::ptrdiff_t low, std::ptrdiff_t high) noexcept
        {
            // Ranks equal to the pivot move to its left. With ranks 2, 1, 2, 1 for entries a, b,
            // c, d the pivot is 1: b swaps with a, then d with a, giving b, d, c, a and returning
            // 1. So c now precedes a although both rank 2.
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
            // Recursion takes the left part, the loop goes on with the right. The bounds are
            // signed because a pivot landing at 0 leaves the left range 0..-1, which must read as
            // empty.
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
    : diffuser (dataRefs), tank (dataRefs)
{
    // Rows are read by position here, so row i has to describe parameter i.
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
    // Dereferences the engine, so setEngineAndPatcher has to come first; the stages get their link
    // here, ahead of their own initialize.
    forEachSubpatcher ([this] (auto& subpatcher) {
        subpatcher.setEngineAndPatcher (*engine);
        subpatcher.initialize();
    });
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
    // At 48000 Hz with 64-sample blocks, an event 1 ms after the engine's time gives 48, one at 2
    // ms gives 96 and is held at 63, and a late one gives 0. The lower limit is applied last, so a
    // block size of 0, whose upper limit is -1, still yields 0.
    sampleOffset = std::max<std::int64_t> (std::min<std::int64_t> (offset, (std::int64_t) blockSize - 1), 0);
}

void reverbpatch::prepareToProcess (double newSampleRate, std::size_t newMaxBlockSize, bool force)
{
    // The scratch signals are resized together, so the first one's size speaks for all. These
    // buffers only grow; a smaller block size keeps the larger ones.
    if (signals[0].size() < newMaxBlockSize)
    {
        for (auto& signal : signals)
            signal.resize (newMaxBlockSize, 0.0);
        zeroSignal.resize (newMaxBlockSize, 0.0);
        discardSignal.resize (newMaxBlockSize, 0.0);
    }
    lfoTaps.prepare (newMaxBlockSize);

    bool changed = force;
    if (newSampleRate != sampleRate || newMaxBlockSize != maxBlockSize)
    {
        sampleRate = newSampleRate;
        invSampleRate = 1.0 / newSampleRate;
        blockSize = maxBlockSize = newMaxBlockSize;
        changed = true;
    }

    if (changed)
    {
        inputDcBlockers.reset();
        outputDcBlockers.reset();
    }
    diffuser.dspSetup (sampleRate, changed);
    tank.dspSetup (sampleRate, changed);

    // The stages receive force rather than changed, as they compare rate and size with their own
    // copies.
    forEachSubpatcher ([=] (auto& subpatcher) { subpatcher.prepareToProcess (newSampleRate, newMaxBlockSize, force); });
}

void reverbpatch::reset()
{
    diffuser.clear();
    tank.clear();
    inputDcBlockers.reset();
    outputDcBlockers.reset();
    forEachSubpatcher ([] (auto& subpatcher) { subpatcher.clear(); });
    // Glides are not ended here, since events before the next block may still move their targets.
    startPending = true;
}

void reverbpatch::startAtSettings() noexcept
{
    mixRamp.jumpToTarget();
    forEachSubpatcher ([] (auto& subpatcher) { subpatcher.jumpToTargets(); });
    // Reads the inputs the routing last stored, so the block's events have to be routed before
    // this call.
    diffuser.startControlsAt (diffuserInputs.size, diffuserInputs.preDelayMs);
    tank.startControlsAt (tankInputs.size);
}

std::size_t reverbpatch::dataRefCount() const
{
    return ReverbDataRefs::count;
}

DataRef* reverbpatch::dataRef (std::size_t index)
{
    return dataRefs.get (index);
}

// ---- Event entries ----

void reverbpatch::processClockEvent (MillisecondTime time, ClockId clockId, bool, double value)
{
    // The clock moves for other ids too, but only the reverb-time one writes a parameter.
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
    // routeParameter is given no time, so the patch clock must already stand at the event when the
    // value is set.
    advanceTime (time);
    setParameterValue (index, value, time);
}

void reverbpatch::processParameterEventWithTimeUpdate (ParameterIndex index, double value, MillisecondTime time)
{
    processParameterEvent (index, value, time);
}

void reverbpatch::onDataViewUpdate (std::size_t dataRefIndex, MillisecondTime time)
{
    advanceTime (time);
    dataRefs.onDataViewUpdate (dataRefIndex);
    forEachSubpatcher ([=] (auto& subpatcher) { subpatcher.onDataViewUpdate (dataRefIndex, time); });
}

void reverbpatch::onParameterResend (ParameterIndex index, MillisecondTime time)
{
    advanceTime (time);
    // Feeds the stored value back through the same setter that parameter events use.
    setParameterValue (index, getParameterValue (index), time);
}

} // namespace halcyra
