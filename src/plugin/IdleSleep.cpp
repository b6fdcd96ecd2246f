/*
 * Counts consecutive quiet samples across rendered blocks and declares sleep once they fill the
 * hold. The caller asks maySkip before a block and reports to blockRendered after rendering one.
 */
#include "IdleSleep.h"

#include <algorithm>
#include <cmath>

void IdleSleep::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    asleep = false;
    quietSamples = 0;
}

void IdleSleep::requestWake() noexcept
{
    wakeRequested.store (true);
}

bool IdleSleep::maySkip (bool inputSilent, bool converting) const noexcept
{
    return asleep && inputSilent && ! converting && ! wakeRequested.load();
}

void IdleSleep::blockRendered (const Block& block) noexcept
{
    asleep = false;

    const bool changed = block.changeCount != lastChangeCount;
    lastChangeCount = block.changeCount;

    // Read even when the block is loud, so that a request never outlives the block after it.
    const bool woken = wakeRequested.exchange (false);
    // A NaN peak fails these comparisons, so it counts as sound and prevents sleep.
    const bool tailDead = block.outputPeak <= silenceThreshold && block.tailPeak <= silenceThreshold;

    if (! enabled || block.converting || ! block.inputSilent || changed || woken || ! tailDead
        || ! std::isfinite (block.tailSeconds))
    {
        quietSamples = 0;
        return;
    }

    quietSamples += block.numSamples;

    // The longer hold wins: 131072 samples at 48 kHz, where two seconds is 96000, but 192000 at 96
    // kHz.
    const auto hold = std::max (static_cast<double> (settleSamples), holdSeconds * sampleRate);
    asleep = static_cast<double> (quietSamples) >= hold;
}
