/*
 * Sizes the ring: the sample rate gives the longest delay, rounded up to a power-of-two length,
 * and the wrap mask follows from the refreshed view.
 */
#include "reverb/GenDelay.h"

#include <cmath>

namespace halcyra
{
GenDelay::GenDelay (DataRef& lineStorage)
    : storage (lineStorage)
{
    maxDelay = maxDelayFor (initialSampleRate);
    storage.requestSize (nextPowerOfTwo (maxDelay), 1);
    view.refresh (storage);
    mask = static_cast<std::int32_t> (view.frames) - 1;
}

void GenDelay::setup (double sampleRate)
{
    maxDelay = maxDelayFor (sampleRate);
    storage.requestSize (nextPowerOfTwo (maxDelay), 1);
    view.refresh (storage);
    mask = static_cast<std::int32_t> (view.frames) - 1;
    storage.clear();

    const auto longest = static_cast<std::int64_t> (maxDelay);
    // Compared with the longest delay, not the ring length: at 44.1 kHz index 50000 restarts
    // though the ring requested has 65536 frames.
    if (readIndex >= longest || writeIndex >= longest)
    {
        readIndex = 0;
        writeIndex = 0;
    }
}

std::uint64_t GenDelay::maxDelayFor (double sampleRate) noexcept
{
    const double seconds = std::floor (sampleRate);
    // NaN and negative rates fail the comparison and give 2, so they never reach the cast.
    return seconds > 2.0 ? static_cast<std::uint64_t> (seconds) : 2;
}

std::uint64_t GenDelay::nextPowerOfTwo (std::uint64_t n) noexcept
{
    // Keeps exact powers unchanged: 4 becomes 3, then 4 again, not 8.
    --n;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    n |= n >> 32;
    return n + 1;
}

} // namespace halcyra
