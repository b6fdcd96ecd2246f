#include "AllocationCounter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#ifdef _WIN32
 #include <malloc.h>
#endif

namespace
{
    // Counting on every thread always is cheaper than asking whether a scope is active.
    thread_local std::size_t allocationsOnThisThread = 0;

    void* allocate (std::size_t size)
    {
        ++allocationsOnThisThread;
        return std::malloc (size == 0 ? 1 : size);
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        ++allocationsOnThisThread;
        const auto align = std::max (static_cast<std::size_t> (alignment), sizeof (void*));
        const auto bytes = size == 0 ? 1 : size;
       #ifdef _WIN32
        // Windows has no posix_memalign; its aligned blocks must go back through _aligned_free.
        return _aligned_malloc (bytes, align);
       #else
        void* memory = nullptr;
        return posix_memalign (&memory, align, bytes) == 0 ? memory : nullptr;
       #endif
    }

    void freeAligned (void* memory) noexcept
    {
       #ifdef _WIN32
        _aligned_free (memory);
       #else
        std::free (memory);
       #endif
    }

    void* allocateOrThrow (std::size_t size)
    {
        if (void* memory = allocate (size))
            return memory;
        throw std::bad_alloc();
    }

    void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
    {
        if (void* memory = allocateAligned (size, alignment))
            return memory;
        throw std::bad_alloc();
    }
} // namespace

namespace halcyra::test
{

ScopedAllocationCounter::ScopedAllocationCounter() noexcept : start (allocationsOnThisThread) {}

std::size_t ScopedAllocationCounter::count() const noexcept
{
    return allocationsOnThisThread - start;
}

} // namespace halcyra::test

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (size, alignment); }

void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { freeAligned (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { freeAligned (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { freeAligned (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { freeAligned (memory); }
void operator delete (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { freeAligned (memory); }
void operator delete[] (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { freeAligned (memory); }
