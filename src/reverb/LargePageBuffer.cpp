#include "reverb/LargePageBuffer.h"

#include <algorithm>
#include <new>
#include <utility>

#if defined(__linux__)
 #include <sys/mman.h>
#endif

namespace halcyra
{
namespace
{
    constexpr std::align_val_t pageAlignment { LargePageBuffer::pageBytes };

    /// Asks for huge pages before the first touch, which is when the kernel picks the page size.
    void adviseHugePages ([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) noexcept
    {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Only whole huge pages: the tail stays in small pages rather than rounding the memory up.
        if (const auto whole = bytes / LargePageBuffer::pageBytes * LargePageBuffer::pageBytes; whole > 0)
            ::madvise (memory, whole, MADV_HUGEPAGE); // advice only: without it the pages are small
#endif
    }
} // namespace

LargePageBuffer::LargePageBuffer (std::size_t count)
    : memory (static_cast<double*> (::operator new (count * sizeof (double), pageAlignment))), samples (count)
{
    adviseHugePages (memory, samples * sizeof (double));
    std::fill_n (memory, samples, 0.0);
}

LargePageBuffer::~LargePageBuffer()
{
    release();
}

LargePageBuffer::LargePageBuffer (LargePageBuffer&& other) noexcept
    : memory (std::exchange (other.memory, nullptr)), samples (std::exchange (other.samples, 0))
{
}

LargePageBuffer& LargePageBuffer::operator= (LargePageBuffer&& other) noexcept
{
    if (this != &other)
    {
        release();
        memory = std::exchange (other.memory, nullptr);
        samples = std::exchange (other.samples, 0);
    }
    return *this;
}

void LargePageBuffer::release() noexcept
{
    if (memory != nullptr)
        ::operator delete (memory, pageAlignment);
    memory = nullptr;
    samples = 0;
}

} // namespace halcyra
