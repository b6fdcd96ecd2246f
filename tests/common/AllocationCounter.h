#pragma once

#include <cstddef>

namespace halcyra::test
{

/** Counts the heap allocations made on the current thread while it lives: global operator new in every
    form and, with glibc and no sanitizer, malloc, calloc, realloc and the aligned C allocations too.

    Linking halcyra_test_support replaces the allocation functions for the whole test executable; they
    forward to the C library's own (the aligned forms of operator new to the platform's aligned allocation
    and release).
*/
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    /// Allocations on this thread since construction.
    std::size_t count() const noexcept;

    /// Whether malloc and its kin count on this build (glibc, no sanitizer), or operator new only.
    static bool countsCAllocations() noexcept;

private:
    std::size_t start;
};

} // namespace halcyra::test
