/*
 * Builds the named data refs and packs the delay refs into one shared buffer, each at its own
 * stagger. A set-up that needs longer lines first regrows that buffer, moves the refs across and
 * refreshes their bound views, then sets up its line and tells the listener. The cosine table's
 * ref stays outside the buffer throughout.
 */
#include "reverb/ReverbDataRefs.h"

#include <string>

namespace halcyra
{
namespace
{
    // The tests run in ascending index order, so each needs only an upper bound: 13 gives dlL1, 35
    // gives delay_9 and 36 gives delay_11.
    std::string refName (std::size_t index)
    {
        if (index < ReverbDataRefs::firstTankRightLine)
            return "gen_01_DL" + std::to_string (index + 1) + "_bufferobj";
        if (index < ReverbDataRefs::cosineTableIndex)
            return "gen_01_dlL" + std::to_string (index - ReverbDataRefs::firstTankRightLine + 1) + "_bufferobj";
        if (index == ReverbDataRefs::cosineTableIndex)
            return "DefaultSinus";

        // The diffuser has no line 10: delay_1..delay_9, then delay_11..delay_18.
        const auto line = index - ReverbDataRefs::firstDiffuserLine + 1;
        return "gen_02_delay_" + std::to_string (line < 10 ? line : line + 1) + "_bufferobj";
    }

    using RefArray = std::array<std::unique_ptr<DataRef>, ReverbDataRefs::count>;

    RefArray makeRefs()
    {
        RefArray refs;
        for (std::size_t i = 0; i < refs.size(); ++i)
            refs[i] = std::make_unique<DataRef> (refName (i), i);
        return refs;
    }

    /// The first position at or after `from` that lies `stagger` doubles into a span.
    std::size_t nextStaggered (std::size_t from, std::size_t stagger) noexcept
    {
        // Were the span 512, from 600 with stagger 64 would try 576, which lies behind, and so
        // return 1088; stagger 100 would return 612.
        constexpr auto span = DataRef::staggerSpan;
        const auto spanStart = from / span * span;
        return spanStart + stagger >= from ? spanStart + stagger : spanStart + span + stagger;
    }

    /// Calls f (ref, position) for every delay ref, each placed at its stagger after the one before it.
    template <class Refs, class F>
    std::size_t placeLines (Refs& refs, std::size_t lineSamples, F&& f)
    {
        std::size_t end = 0;
        for (std::size_t i = 0; i < refs.size(); ++i)
            if (i != ReverbDataRefs::cosineTableIndex)
            {
                const auto at = nextStaggered (end, refs[i]->getStagger());
                f (*refs[i], at);
                end = at + lineSamples;
            }
        return end;
    }
} // namespace

ReverbDataRefs::ReverbDataRefs()
    : refs (makeRefs()), cosineTable (*refs[cosineTableIndex])
{
    views[cosineTableIndex] = &cosineTable.getView();
    // No line's view is bound yet, so this first placement refreshes none.
    lendLines (GenDelay::nextPowerOfTwo (GenDelay::maxDelayFor (GenDelay::initialSampleRate)));
}

void ReverbDataRefs::setUpLine (GenDelay& line, double sampleRate)
{
    // The buffer only grows: a lower sample rate keeps the longer lines. Views of other moved refs
    // are refreshed, but the listener hears only of this line.
    if (const auto frames = GenDelay::nextPowerOfTwo (GenDelay::maxDelayFor (sampleRate)); frames > lineFrames)
        lendLines (frames);
    line.setup (sampleRate);
    sizeChanged (line.getStorageIndex());
}

void ReverbDataRefs::lendLines (std::size_t frames)
{
    const auto lineSamples = frames + DataRef::slackSamples;
    // A first pass with an empty callback measures the total; the second repeats the same
    // positions. Allocation comes before any ref moves, so a throw here leaves the old layout
    // intact.
    LargePageBuffer grown (placeLines (refs, lineSamples, [] (DataRef&, std::size_t) {}));

    // A ref grown past its place on its own stays there; the rest move, and their views with them.
    placeLines (refs, lineSamples, [&] (DataRef& ref, std::size_t at)
    {
        // Its slot stays reserved, as placeLines steps past it either way.
        if (ref.getUsedSamples() > lineSamples)
            return;
        ref.moveInto (grown.data() + at, lineSamples);
        onDataViewUpdate (ref.getIndex());
    });
    // Assigning frees the old buffer, so it must follow the moves out of it. The new memory keeps
    // its address, so the refs' pointers into it stay valid.
    lines = std::move (grown);
    lineFrames = frames;
}

DataRef* ReverbDataRefs::get (std::size_t index) noexcept
{
    return index < count ? refs[index].get() : nullptr;
}

void ReverbDataRefs::bindView (std::size_t index, DataView& view) noexcept
{
    // Only the pointer is kept, so the view must stay at this address while bound.
    views[index] = &view;
    view.refresh (*refs[index]);
}

void ReverbDataRefs::onDataViewUpdate (std::size_t index) noexcept
{
    if (index < count && views[index] != nullptr)
        views[index]->refresh (*refs[index]);
}

void ReverbDataRefs::sizeChanged (std::size_t index)
{
    onDataViewUpdate (index);
    if (listener != nullptr)
        listener->dataRefChanged (index);
}

std::size_t ReverbDataRefs::getMemoryBytes() const noexcept
{
    std::size_t bytes = lines.size() * sizeof (double);
    for (const auto& ref : refs)
        bytes += ref->getMemoryBytes();
    return bytes;
}

} // namespace halcyra
