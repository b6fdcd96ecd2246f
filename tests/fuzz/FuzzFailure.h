#pragma once

#include <cstdio>
#include <cstdlib>

namespace halcyra::fuzz
{

/// Reports a broken invariant and aborts, which libFuzzer records as a crash with the input that caused it.
[[noreturn]] inline void fail (const char* what, double value, long where)
{
    std::fprintf (stderr, "fuzz invariant broken: %s (value %.17g at %ld)\n", what, value, where);
    std::abort();
}

} // namespace halcyra::fuzz
