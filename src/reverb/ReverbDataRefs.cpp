#include "reverb/ReverbDataRefs.h"

#include <string>

namespace halcyra
{
namespace
{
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
} // namespace

ReverbDataRefs::ReverbDataRefs()
    : refs (makeRefs()), cosineTable (*refs[cosineTableIndex])
{
    views[cosineTableIndex] = &cosineTable.getView();
}

DataRef* ReverbDataRefs::get (std::size_t index) noexcept
{
    return index < count ? refs[index].get() : nullptr;
}

void ReverbDataRefs::bindView (std::size_t index, DataView& view) noexcept
{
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
    std::size_t bytes = 0;
    for (const auto& ref : refs)
        bytes += ref->getMemoryBytes();
    return bytes;
}

} // namespace halcyra
