#include "reverb/DataRef.h"

#include <algorithm>
#include <utility>

namespace halcyra
{

DataRef::DataRef (std::string refName, std::size_t refIndex)
    : name (std::move (refName)), index (refIndex)
{
}

bool DataRef::requestSize (std::size_t newFrames, std::size_t newChannels)
{
    const auto oldSamples = frames * channels;
    const auto newSamples = newFrames * newChannels;

    if (newSamples + slackSamples > memory.size())
    {
        const bool fresh = oldSamples == 0;
        std::vector<double> grown (newSamples + slackSamples, 0.0);
        std::copy_n (memory.begin(), std::min (oldSamples, newSamples), grown.begin());
        memory = std::move (grown);
        frames = newFrames;
        channels = newChannels;
        return fresh;
    }

    // The capacity suffices: expose the new size and zero what was not part of the old one.
    if (newSamples > oldSamples)
        std::fill (memory.begin() + static_cast<std::ptrdiff_t> (oldSamples),
                   memory.begin() + static_cast<std::ptrdiff_t> (newSamples), 0.0);
    frames = newFrames;
    channels = newChannels;
    return false;
}

void DataRef::clear() noexcept
{
    std::fill (memory.begin(), memory.end(), 0.0);
}

} // namespace halcyra
