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
        constexpr std::size_t doublesPerLine = 8, step = 41, positions = DataRef::staggerSpan / doublesPerLine;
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

    if (newSamples + slackSamples > capacity)
    {
        const bool fresh = oldSamples == 0;
        std::vector<double> grown (stagger + newSamples + slackSamples, 0.0);
        std::copy_n (samples, std::min (oldSamples, newSamples), grown.begin() + static_cast<std::ptrdiff_t> (stagger));
        owned = std::move (grown);
        samples = owned.data() + stagger;
        capacity = newSamples + slackSamples;
        lentUnused = false;
        frames = newFrames;
        channels = newChannels;
        return fresh;
    }

    // The capacity suffices: expose the new size and zero what was not part of the old one.
    if (newSamples > oldSamples)
        std::fill (samples + oldSamples, samples + newSamples, 0.0);
    const bool fresh = std::exchange (lentUnused, false) && oldSamples == 0;
    frames = newFrames;
    channels = newChannels;
    return fresh;
}

void DataRef::moveInto (double* place, std::size_t placeCapacity) noexcept
{
    if (samples != nullptr)
        std::copy_n (samples, std::min (getUsedSamples(), placeCapacity), place);
    lentUnused = frames * channels == 0;
    samples = place;
    capacity = placeCapacity;
    owned = {};
}

void DataRef::clear() noexcept
{
    std::fill_n (samples, std::min (getUsedSamples(), capacity), 0.0);
}

} // namespace halcyra
