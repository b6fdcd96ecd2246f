#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace halcyra
{

/** A named buffer of doubles that the patcher owns and the engine can enumerate.

    A size request takes effect at once. It may allocate, so it belongs to set-up code only, never to the
    audio path. Every request that changes the memory or the frame count invalidates the DataViews onto
    this ref: refresh them afterwards.
*/
class DataRef final
{
public:
    DataRef (std::string name, std::size_t index);

    DataRef (const DataRef&) = delete;
    DataRef& operator= (const DataRef&) = delete;

    const std::string& getName() const noexcept { return name; }
    /// Always "buffer~": every ref of the reverb core is an audio buffer.
    const char* getType() const noexcept { return "buffer~"; }
    std::size_t getIndex() const noexcept { return index; }

    /** Resizes to frames × channels. Grows the memory (zero-filled, old contents kept) when the capacity is
        too small, otherwise only zero-fills a newly exposed part.
        @returns true when new memory was allocated with nothing to copy into it ("fresh" memory).
    */
    bool requestSize (std::size_t frames, std::size_t channels);

    /** Moves the samples (and their mirror) to `place`, zeroed memory of `capacity` doubles that the caller
        keeps alive while the ref uses it, and lets go of memory of its own. Later requests that fit stay
        there; larger ones grow into memory of the ref's own again. The data pointer changes, the size not.
    */
    void moveInto (double* place, std::size_t capacity) noexcept;

    /// Sets every sample to 0 without changing the size.
    void clear() noexcept;

    double* getData() noexcept { return frames > 0 ? samples : nullptr; }
    const double* getData() const noexcept { return frames > 0 ? samples : nullptr; }
    std::size_t getFrames() const noexcept { return frames; }
    std::size_t getChannels() const noexcept { return channels; }
    /** Doubles allocated past the exposed samples: a mirror of the first frames, so that an interpolating
        read near the end of a ring finds its four points contiguous. Zeroed with the rest.
    */
    static constexpr std::size_t slackSamples = 3;

    /** Where the samples start within a 32 KiB span, in doubles; different for every ref the process makes.
        The delay lines of a block all write at one ring position, and instances run in step: without this,
        page-aligned buffers of power-of-two sizes would put all those writes (and the reads at equal
        delays) on the same few cache sets. Memory of the ref's own is allocated this far ahead of the
        samples; whoever lends memory places them at this offset.
    */
    std::size_t getStagger() const noexcept { return stagger; }
    static constexpr std::size_t staggerSpan = 4096;

    /// Doubles the ref needs for its current size: the samples and their mirror.
    std::size_t getUsedSamples() const noexcept { return frames * channels + slackSamples; }

    /// Bytes of memory of its own, including capacity not exposed by the current size; lent memory not.
    std::size_t getMemoryBytes() const noexcept { return owned.capacity() * sizeof (double); }

private:
    std::string name;
    std::size_t index;
    std::size_t stagger;
    std::vector<double> owned;   // empty while the ref lives in lent memory
    double* samples = nullptr;   // the first exposed sample, in `owned` or lent memory
    std::size_t capacity = 0;    // doubles from `samples` on
    bool lentUnused = false;     // lent while empty: the first size request gets fresh memory
    std::size_t frames = 0;
    std::size_t channels = 0;
};

/// What a DSP block reads a DataRef through: a cached pointer and shape, refreshed after each size change.
struct DataView
{
    double* data = nullptr;
    std::size_t channels = 0;
    std::size_t frames = 0;

    void refresh (DataRef& ref) noexcept
    {
        data = ref.getData();
        channels = ref.getChannels();
        frames = ref.getFrames();
    }
};

} // namespace halcyra
