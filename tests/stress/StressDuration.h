#pragma once

#include <chrono>
#include <cstdlib>

namespace halcyra::test
{

/// How long each stress test runs: HALCYRA_STRESS_SECONDS (whole seconds), 20 s when unset. The test command
/// keeps the default; set it to a few hundred for a real soak.
inline std::chrono::seconds stressDuration()
{
    if (const char* text = std::getenv ("HALCYRA_STRESS_SECONDS"))
        if (const auto seconds = std::atoi (text); seconds > 0)
            return std::chrono::seconds { seconds };

    return std::chrono::seconds { 20 };
}

} // namespace halcyra::test
