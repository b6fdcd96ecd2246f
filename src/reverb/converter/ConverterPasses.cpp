#include "reverb/ConverterPasses.h"

#include "reverb/ConverterLanePasses.h"
#include "reverb/FloatLanes.h"

namespace halcyra
{

const ConverterPasses& baselineConverterPasses() noexcept
{
    return ConverterLanePasses<FloatLanes>::table;
}

const ConverterPasses& fastestConverterPasses() noexcept
{
    static const auto* const avx2 = avx2ConverterPasses();
    return avx2 != nullptr ? *avx2 : baselineConverterPasses();
}

} // namespace halcyra
