/*
 * Converts audio between the caller's float channels and one contiguous block of doubles, reached
 * through a table of channel pointers that resize must build before widen or narrow can carry
 * anything.
 */
#include "ConversionBuffer.h"

#include <algorithm>

namespace halcyra
{

void ConversionBuffer::resize (std::size_t numChannels, std::size_t newMaxFrames)
{
    maxFrames = newMaxFrames;
    samples.assign (numChannels * maxFrames, 0.0);
    channelPointers.resize (numChannels);

    // The pointers are rebuilt after assign because it may move the storage; with 2 channels of
    // 512 frames, channel 1 starts at sample 512.
    for (std::size_t channel = 0; channel < numChannels; ++channel)
        channelPointers[channel] = samples.data() + channel * maxFrames;
}

// numFrames must not exceed maxFrames: it is not checked here, and a longer copy would run into
// the next channel.
void ConversionBuffer::widen (const float* const* source, std::size_t numSource, std::size_t offset, std::size_t numFrames) noexcept
{
    for (std::size_t channel = 0; channel < channelPointers.size(); ++channel)
    {
        if (channel < numSource)
            std::copy_n (source[channel] + offset, numFrames, channelPointers[channel]);
        else
            std::fill_n (channelPointers[channel], numFrames, 0.0);
    }
}

void ConversionBuffer::narrow (float* const* destination, std::size_t numDestination, std::size_t offset, std::size_t numFrames) const noexcept
{
    for (std::size_t channel = 0; channel < numDestination; ++channel)
    {
        float* out = destination[channel] + offset;

        if (channel < channelPointers.size())
            std::transform (channelPointers[channel], channelPointers[channel] + numFrames, out,
                            [] (SampleValue s) { return static_cast<float> (s); });
        else
            std::fill_n (out, numFrames, 0.0f);
    }
}

} // namespace halcyra
