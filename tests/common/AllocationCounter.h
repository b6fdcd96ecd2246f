#pragma once

#include <cstddef>

namespace halcyra::test
{

/** Counts the heap allocations (global operator new, every form) made on the current thread while it lives.

    Linking halcyra_test_alloc replaces the global allocation functions for the whole test executable;
    they forward to malloc and free (the aligned forms to the platform's aligned allocation and release).
*/
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    /// Allocations on this thread since construction.
    std::size_t count() const noexcept;

private:
    std::size_t start;
};

} // namespace halcyra::test
