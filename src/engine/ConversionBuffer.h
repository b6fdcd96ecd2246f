#pragma once

#include "ParameterTypes.h"

#include <cstddef>
#include <vector>

namespace halcyra
{

/** Double-precision channels for the patcher, converted from and to the shell's single-precision ones.
    Sized by resize (the only call that allocates) for the largest block that will pass through.
*/
class ConversionBuffer
{
public:
    void resize (std::size_t numChannels, std::size_t maxFrames);

    std::size_t getNumChannels() const noexcept { return channelPointers.size(); }
    std::size_t getMaxFrames() const noexcept { return maxFrames; }
    SampleValue* const* getChannels() noexcept { return channelPointers.data(); }

    /// Copies frames [offset, offset + numFrames) of each source channel into the start of its channel;
    /// channels with no source read silence.
    void widen (const float* const* source, std::size_t numSource, std::size_t offset, std::size_t numFrames) noexcept;
    /// Copies the first numFrames of each channel to frames [offset, offset + numFrames) of each
    /// destination; destinations with no channel are cleared.
    void narrow (float* const* destination, std::size_t numDestination, std::size_t offset, std::size_t numFrames) const noexcept;

private:
    std::size_t maxFrames = 0;
    std::vector<SampleValue> samples;
    std::vector<SampleValue*> channelPointers;
};

} // namespace halcyra
