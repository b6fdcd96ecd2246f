#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace halcyra::render
{

/** The finite number that the whole of `text` spells (surrounding spaces allowed), or none. Stricter than
    juce::String::getDoubleValue, which reads "12abc" as 12 and "abc" as 0.
*/
inline std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;

    const auto* begin = trimmed.toRawUTF8();
    char* end = nullptr;
    const auto value = std::strtod (begin, &end);

    if (*end != 0 || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

} // namespace halcyra::render
