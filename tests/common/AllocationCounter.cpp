/*
 * Counts allocations per thread by replacing the global operator new family and, where the macros
 * below allow it, the C allocation functions as well. Each counted call increments a thread-local
 * total that is never reset; a scope object stores the total when it starts and reports the
 * difference. Operator new goes through malloc or an aligned equivalent, so exactly one of the two
 * layers may count it. Every form of delete has to release memory with the function that matches
 * its allocation.
 */
#include "AllocationCounter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

#ifdef _WIN32
 #include <malloc.h>
#endif

// Where glibc provides the allocator and no sanitizer has replaced it, the C allocation functions are
// replaced too and count every allocation made through them, so that a container or a library that
// allocates with malloc (JUCE's heap blocks, a lock-free queue's per-thread storage) is caught like
// operator new. Elsewhere only operator new counts.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define HALCYRA_SANITIZER_OWNS_MALLOC 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define HALCYRA_SANITIZER_OWNS_MALLOC 1
 #endif
#endif

#if defined(__GLIBC__) && ! defined(HALCYRA_SANITIZER_OWNS_MALLOC)
 #define HALCYRA_COUNT_MALLOC 1
#else
 // Defined as 0 instead of left undefined, because ordinary expressions below use the value as
 // well as the preprocessor.
 #define HALCYRA_COUNT_MALLOC 0
#endif

namespace
{
    // Counting on every thread always is cheaper than asking whether a scope is active. Initial-exec TLS:
    // reaching the counter from inside malloc must not itself allocate.
   #if defined(__GNUC__) && ! defined(_WIN32)
    __attribute__ ((tls_model ("initial-exec")))
   #endif
    thread_local std::size_t allocationsOnThisThread = 0;

    // With the C functions counting, operator new is counted there, once.
    void countNew() noexcept
    {
        // With malloc replaced, one new calls allocate, which calls malloc, which adds 1. Adding
        // here too would report 2 for a single allocation.
        if (! HALCYRA_COUNT_MALLOC)
            ++allocationsOnThisThread;
    }

    void* allocate (std::size_t size)
    {
        countNew();
        // malloc (0) may return null, which allocateOrThrow would take for a failure, so an empty
        // request asks for one byte.
        return std::malloc (size == 0 ? 1 : size);
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        countNew();
        // posix_memalign rejects alignments that are not a multiple of the pointer size. With
        // 8-byte pointers a requested alignment of 4 is raised to 8, while 64 stays as it is.
        const auto align = std::max (static_cast<std::size_t> (alignment), sizeof (void*));
        const auto bytes = size == 0 ? 1 : size;
       #ifdef _WIN32
        // Windows has no posix_memalign; its aligned blocks must go back through _aligned_free.
        return _aligned_malloc (bytes, align);
       #else
        void* memory = nullptr;
        // The error code is turned into a null result, so both allocate functions signal failure
        // the same way.
        return posix_memalign (&memory, align, bytes) == 0 ? memory : nullptr;
       #endif
    }

    void freeAligned (void* memory) noexcept
    {
       #ifdef _WIN32
        _aligned_free (memory);
       #else
        // Memory from posix_memalign is released with plain free.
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

// Only the starting total is stored, so scopes can nest: an outer one also includes what an inner
// one counts.
ScopedAllocationCounter::ScopedAllocationCounter() noexcept : start (allocationsOnThisThread) {}

std::size_t ScopedAllocationCounter::count() const noexcept
{
    // The total belongs to the calling thread, so the result is meaningful only on the thread that
    // constructed the scope. With a start of 10 and a total of 13 it is 3; releasing memory does
    // not lower it.
    return allocationsOnThisThread - start;
}

bool ScopedAllocationCounter::countsCAllocations() noexcept
{
    return HALCYRA_COUNT_MALLOC != 0;
}

} // namespace halcyra::test

#if HALCYRA_COUNT_MALLOC
// C linkage gives these definitions the names that other code, libraries included, calls, so their
// allocations arrive here too.
extern "C"
{
    // glibc's own entry points do the real work. Calling malloc from inside its replacement would
    // recurse without end.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size)
    {
        // Incremented before the attempt, so a failed allocation counts as well.
        ++allocationsOnThisThread;
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        ++allocationsOnThisThread;
        return __libc_calloc (count, size);
    }

    void* realloc (void* memory, std::size_t size)
    {
        // Every call counts, even one that shrinks the block or leaves it in place.
        ++allocationsOnThisThread;
        return __libc_realloc (memory, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        ++allocationsOnThisThread;
        return __libc_memalign (alignment, size);
    }

    // Counted once, inside memalign.
    void* aligned_alloc (std::size_t alignment, std::size_t size) { return memalign (alignment, size); }

    int posix_memalign (void** memory, std::size_t alignment, std::size_t size)
    {
        // The second test clears the lowest set bit, which leaves 0 for a power of two. An
        // alignment of 24 passes the first test with 8-byte pointers, but 24 & 23 is 16, so it is
        // refused before anything is counted.
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        *memory = memalign (alignment, size);
        return *memory != nullptr ? 0 : ENOMEM;
    }
}
#endif

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
// The nothrow forms skip the throwing wrapper and hand a null result to the caller.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (size, alignment); }

// Releases are not counted. Plain free matches the malloc in allocate.
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
// The aligned forms need their own release function because Windows blocks from _aligned_malloc
// cannot go to free.
void operator delete (void* memory, std::align_val_t) noexcept { freeAligned (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { freeAligned (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { freeAligned (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { freeAligned (memory); }
void operator delete (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { freeAligned (memory); }
void operator delete[] (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { freeAligned (memory); }
