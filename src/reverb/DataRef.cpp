#include "reverb/DataRef.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace halcyra
{
namespace
{
    /// Each new ref starts 41 cache lines further on, modulo 512 lines (32 KiB): consecutive refs land on
    /// distinct sets of a 64-set cache, and a process's refs spread over 512 positions of a larger one.
    std::size_t nextStagger() noexcept
    {
        static std::atomic<std::size_t> made { 0 };
        constexpr std::size_t doublesPerLine = 8, step = 41, positions = 512;
        return (made.fetch_add (1, std::memory_order_relaxed) * step % positions) * doublesPerLine;
    }
} // namespace

DataRef::DataRef (std::string refName, std::size_t refIndex)
    : name (std::move (refName)), index (refIndex), stagger (nextStagger())
{
}

bool DataRef::requestSize (std::size_t newFrames, std::size_t newChannels)
{
    const auto oldSamples = frames * channels;
    const auto newSamples = newFrames * newChannels;

    if (stagger + newSamples + slackSamples > memory.size())
    {
        const bool fresh = oldSamples == 0;
        std::vector<double> grown (stagger + newSamples + slackSamples, 0.0);
        const auto from = memory.begin() + static_cast<std::ptrdiff_t> (std::min (stagger, memory.size()));
        std::copy_n (from, std::min (oldSamples, newSamples), grown.begin() + static_cast<std::ptrdiff_t> (stagger));
        memory = std::move (grown);
        frames = newFrames;
        channels = newChannels;
        return fresh;
    }

    // The capacity suffices: expose the new size and zero what was not part of the old one.
    if (newSamples > oldSamples)
        std::fill (memory.begin() + static_cast<std::ptrdiff_t> (stagger + oldSamples),
                   memory.begin() + static_cast<std::ptrdiff_t> (stagger + newSamples), 0.0);
    frames = newFrames;
    channels = newChannels;
    return false;
}

void DataRef::clear() noexcept
{
    std::fill (memory.begin(), memory.end(), 0.0);
}

} // namespace halcyra
