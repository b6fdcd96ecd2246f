#pragma once

#include <cstddef>

namespace halcyra::test
{

/// Counts the heap allocations made on this thread while an instance is alive.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount() noexcept;
    ~ScopedAllocationCount();

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

    std::size_t count() const noexcept;
};

} // namespace halcyra::test
