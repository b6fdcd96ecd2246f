#pragma once

#include "reverb/CosineTable.h"
#include "reverb/DataRef.h"
#include "reverb/GenDelay.h"
#include "reverb/LargePageBuffer.h"

#include <array>
#include <cstddef>
#include <memory>
#include <utility>

namespace halcyra
{

/// Told whenever a DSP set-up has resized a data ref, so that the engine can pass the notice on.
class DataRefListener
{
public:
    virtual ~DataRefListener() = default;
    virtual void dataRefChanged (std::size_t index) = 0;
};

/** The 44 buffers of the reverb core, in registry order: the tank lines DL1..DL13 (0-12) and dlL1..dlL13
    (13-25), the cosine table (26), the diffuser lines delay_1..delay_9 (27-35) and delay_11..delay_18
    (36-43). Each has one channel.

    The blocks bind one view per ref; onDataViewUpdate refreshes it. The 43 delay refs live side by side in
    one buffer on huge pages (each at its own stagger), regrown for all of them when a set-up asks for longer
    lines. It also holds what the two blocks share besides the cosine table: the diffuser's last LFO taps.
    Construction allocates (one-second lines at 44.1 kHz), so build this off the audio thread. Not
    copyable or movable: the blocks hold references into it.
*/
class ReverbDataRefs final
{
public:
    static constexpr std::size_t count = 44;
    static constexpr std::size_t firstTankLeftLine = 0;
    static constexpr std::size_t firstTankRightLine = 13;
    static constexpr std::size_t tankLinesPerHalf = 13;
    static constexpr std::size_t cosineTableIndex = 26;
    static constexpr std::size_t firstDiffuserLine = 27;
    static constexpr std::size_t diffuserLineCount = 17;

    ReverbDataRefs();
    ReverbDataRefs (const ReverbDataRefs&) = delete;
    ReverbDataRefs& operator= (const ReverbDataRefs&) = delete;

    constexpr std::size_t size() const noexcept { return count; }
    /// The ref at index, or nullptr outside 0..43.
    DataRef* get (std::size_t index) noexcept;
    DataRef& operator[] (std::size_t index) noexcept { return *refs[index]; }

    /// The view that onDataViewUpdate (index) refreshes; one per ref, bound by the ref's user.
    void bindView (std::size_t index, DataView& view) noexcept;
    /// Re-reads data pointer and size of the ref into its bound view. Indices outside 0..43 are ignored.
    void onDataViewUpdate (std::size_t index) noexcept;

    /// The listener told about size changes made by a DSP set-up; nullptr for none.
    void setListener (DataRefListener* newListener) noexcept { listener = newListener; }
    /// Called after a size request: refreshes the bound view, then tells the listener.
    void sizeChanged (std::size_t index);

    /// N lines kept in refs first .. first + N - 1 (allocates). Bind each once it sits where it stays.
    template <std::size_t N>
    std::array<GenDelay, N> makeLines (std::size_t first)
    {
        return makeLines (first, std::make_index_sequence<N>());
    }
    /// Binds the line's view to its ref, so that onDataViewUpdate refreshes it.
    void bindLine (GenDelay& line) noexcept { bindView (line.getStorageIndex(), line.getView()); }
    /** Sets the line up for a sample rate (allocates when growing: then every delay ref moves into a longer
        shared buffer, and their bound views follow), then passes the size change on.
    */
    void setUpLine (GenDelay& line, double sampleRate);

    HALCYRA_LANE_GENERIC const CosineTable& getCosineTable() const noexcept { return cosineTable; }

    /// Bytes held by all 44 buffers.
    std::size_t getMemoryBytes() const noexcept;

private:
    template <std::size_t... I>
    std::array<GenDelay, sizeof...(I)> makeLines (std::size_t first, std::index_sequence<I...>)
    {
        return { GenDelay (*refs[first + I])... };
    }

    /// Moves every delay ref into a new shared buffer with room for lines of `frames`.
    void lendLines (std::size_t frames);

    std::array<std::unique_ptr<DataRef>, count> refs;
    std::array<DataView*, count> views {};
    DataRefListener* listener = nullptr;
    CosineTable cosineTable;
    LargePageBuffer lines;
    std::size_t lineFrames = 0; // the longest line every delay ref has room for in `lines`
};

} // namespace halcyra
