#include "patcher/Snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace halcyra
{
namespace
{

/// The samples at which a snapshot is due, by its definition: each sample n with nextFire <= n fires once.
std::vector<double> dueSamples (double sampleRate, std::size_t totalSamples)
{
    std::vector<double> due;
    double nextFire = 0.0;
    for (std::size_t n = 0; n < totalSamples; ++n)
        if (nextFire <= (double) n)
        {
            due.push_back ((double) n);
            nextFire += 5.0 * sampleRate * 0.001;
        }
    return due;
}

TEST (Snapshot, FiresAtTheDueSamplesWhateverTheBlockSize)
{
    constexpr std::size_t totalSamples = 30000;
    std::vector<double> position (totalSamples);
    for (std::size_t n = 0; n < totalSamples; ++n)
        position[n] = (double) n;

    // Whole, half and odd fractional intervals (220.5, 240, 110.25, 480, 39.69 samples).
    for (const double rate : { 44100.0, 48000.0, 22050.0, 96000.0, 7938.0 })
        for (const std::size_t blockSize : { 1, 7, 32, 241, 512 })
        {
            Snapshot snapshot;
            std::vector<double> fired;
            for (std::size_t start = 0; start < totalSamples; start += blockSize)
            {
                const std::size_t frames = std::min (blockSize, totalSamples - start);
                snapshot.process (position.data() + start, frames, rate, [&] (double value) { fired.push_back (value); });
            }
            ASSERT_EQ (fired, dueSamples (rate, totalSamples)) << rate << " Hz, blocks of " << blockSize;
        }
}

} // namespace
} // namespace halcyra
