#include "PatchList.h"

#include <atomic>
#include <cstdio>

namespace halcyra
{

double PatchList::operator[] (std::size_t i) const
{
    if (i < items.size())
        return items[i];

    // Once per process, so that a patch reading past a list in every block does not flood the console.
    static std::atomic<bool> reported { false };
    if (! reported.exchange (true))
        std::fprintf (stderr, "%s\n", "list index out of range");

    return 0.0;
}

} // namespace halcyra
