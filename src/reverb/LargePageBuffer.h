#pragma once

#include <cstddef>

namespace halcyra
{

/** Zeroed doubles on 2 MiB boundaries, which the system is asked to back with huge pages where it offers
    them (Linux's transparent huge pages; elsewhere plain pages). A block's delay lines touch a few KB in
    each of dozens of half-megabyte rings: in small pages that is a TLB entry per ring and access, and
    several instances side by side overflow the TLB.

    Allocates in the constructor only; moving hands the memory over.
*/
class LargePageBuffer final
{
public:
    static constexpr std::size_t pageBytes = std::size_t { 2 } << 20;

    LargePageBuffer() noexcept = default;
    explicit LargePageBuffer (std::size_t samples);
    ~LargePageBuffer();

    LargePageBuffer (LargePageBuffer&& other) noexcept;
    LargePageBuffer& operator= (LargePageBuffer&& other) noexcept;
    LargePageBuffer (const LargePageBuffer&) = delete;
    LargePageBuffer& operator= (const LargePageBuffer&) = delete;

    double* data() noexcept { return memory; }
    std::size_t size() const noexcept { return samples; }

private:
    void release() noexcept;

    double* memory = nullptr;
    std::size_t samples = 0;
};

} // namespace halcyra
