/*
 * Hands out converter pass tables: the baseline one, or the AVX2 one where available.
 */
#include "reverb/converter/ConverterPasses.h"

#include "reverb/converter/ConverterLanePasses.h"
#include "reverb/lanes/FloatLanes.h"

namespace halcyra
{

const ConverterPasses& baselineConverterPasses() noexcept
{
    return ConverterLanePasses<FloatLanes>::table;
}

const ConverterPasses& fastestConverterPasses() noexcept
{
    // Looked up on the first call only; a null result is kept too.
    static const auto* const avx2 = avx2ConverterPasses();
    return avx2 != nullptr ? *avx2 : baselineConverterPasses();
}

} // namespace halcyra
