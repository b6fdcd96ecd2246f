#pragma once

#include "reverb/DataRef.h"
#include "reverb/lanes/LaneGeneric.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(_MSC_VER) && ! defined(__clang__) && (defined(_M_X64) || defined(_M_IX86))
 #include <xmmintrin.h>
#endif

namespace halcyra
{

/** A delay line of one second's capacity with a four-point (cubic Lagrange) interpolated read.

    The storage is a data ref whose length is the power of two at or above the longest delay, so that
    every index wraps with one AND. A whole-sample read of D returns the sample written D - 1 steps
    earlier: written before the read in the same sample, D = 1 returns the current input.
*/
class GenDelay final
{
public:
    /// Keeps its samples in `storage`, sized here for the initial 44.1 kHz (allocates).
    explicit GenDelay (DataRef& storage);
    GenDelay (const GenDelay&) = delete;
    GenDelay& operator= (const GenDelay&) = delete;

    /** Resizes the storage for a sample rate (allocates when growing), clears it and restarts the indices
        when they lie beyond the new longest delay. Whoever shares the storage is told by the caller.
    */
    void setup (double sampleRate);

    /// The rate a line is sized for until its first set-up.
    static constexpr double initialSampleRate = 44100.0;
    /// The longest delay in samples: max(2, floor(sampleRate)), one second.
    static std::uint64_t maxDelayFor (double sampleRate) noexcept;
    /// The smallest power of two not below n (n >= 1).
    static std::uint64_t nextPowerOfTwo (std::uint64_t n) noexcept;

    /** The interpolated sample `delay` samples back, the delay clamped to [1, maxDelay] (NaN reads at 1).
        Returns 0 while the line has no storage.
    */
    double read (double delay) const noexcept
    {
        if (view.data == nullptr)
            return 0.0;
        return interpolate (view.data, readIndex, mask, static_cast<double> (maxDelay), delay);
    }

    /// Stores x at the current position; does nothing while the line has no storage.
    void write (double x) noexcept
    {
        writeIndex = readIndex;
        if (view.data != nullptr)
            store (view.data, writeIndex, mask, x);
    }

    /// Moves to the next sample; every line is stepped once at the end of every sample.
    void step() noexcept
    {
        ++readIndex;
        if (readIndex > mask)
            readIndex = 0;
    }

    /// The delay as read() uses it: within [1, maxDelay], NaN taken as 1.
    HALCYRA_LANE_GENERIC static double clampDelay (double delay, double maxDelay) noexcept
    {
        return std::min (maxDelay, std::max (1.0, delay));
    }

    /** The cubic Lagrange read on raw storage of mask + 1 frames followed by its 3-frame mirror.
        Shared by read() and the block kernels, which keep one ring index for all lines of a block.
    */
    static double interpolate (const double* data, std::int64_t readIndex, std::int32_t mask, double maxDelay,
                               double delay) noexcept
    {
        const auto at = positionOf (readIndex, mask, maxDelay, delay);
        const double* s = data + at.frame;
        return weighted (s[0], s[1], s[2], s[3], at.fraction);
    }

    /// Where a read falls: the first of its four frames (masked) and the fraction past it.
    struct ReadPosition
    {
        std::int64_t frame;
        double fraction;
    };

    HALCYRA_LANE_GENERIC static ReadPosition positionOf (std::int64_t readIndex, std::int32_t mask, double maxDelay, double delay) noexcept
    {
        // Always positive, so truncation is floor.
        const double position = static_cast<double> (readIndex + mask + 1) - clampDelay (delay, maxDelay);
        const auto whole = static_cast<std::int64_t> (position);
        return { whole & mask, position - static_cast<double> (whole) };
    }

    /** The four points at nodes -1, 0, 1, 2 weighted for fraction f: on doubles, or on lanes of reads (any
        T built from a double that has +, -, *, mulAdd and mulSub) with the same operations in each lane.

        The cubic Lagrange weights summed up as one polynomial in f, s1 + f (p1 + f (p2 + f p3)), evaluated
        by Horner's rule: 11 operations where the four weights take 22. At f = 0 it is s1 exactly.
    */
    template <class T>
    HALCYRA_LANE_GENERIC static T weighted (T s0, T s1, T s2, T s3, T f) noexcept
    {
        // The outer weights carry -0.1666667 rather than -1/6, and so do the coefficients they add to: this
        // rounding is part of the sound.
        constexpr double outer = -0.1666667;
        const T k (outer), half (0.5), minusThreeK (-3.0 * outer);
        const T fall = s1 - s2;
        const T p3 = mulAdd (k, s0 - s3, half * fall);
        const T p2 = mulAdd (minusThreeK, s0, mulSub (half, s2, s1));
        // Every weight but the one on s2 vanishes at f = 1, whatever the outer factor: p1 + p2 + p3 = s2 - s1,
        // and the Horner step takes off -p1 = (s1 - s2) + (p2 + p3) instead of adding p1.
        const T minusP1 = fall + (p2 + p3);
        return mulAdd (mulSub (mulAdd (p3, f, p2), f, minusP1), f, s1);
    }

    /// Writes x at index, and into the mirror past the end when it is one of the first three frames.
    HALCYRA_LANE_GENERIC static void store (double* data, std::int64_t index, std::int32_t mask, double x) noexcept
    {
        data[index] = x;
        if (index < mirrorFrames)
            data[index + mask + 1] = x;
    }

    static constexpr std::int64_t mirrorFrames = 3;

    /** Asks for the write slot `prefetchAhead` samples after ring position `ring`. It was last written a
        whole ring ago, so it comes from the outer caches or memory, and with several instances running a
        store that waits for it holds up the rest. The reads need no such help: alone, an instance finds
        them in its own caches, and among several, fetching them ahead as well gained little for what it
        cost in instructions.
    */
    HALCYRA_LANE_GENERIC static void prefetch (const double* data, std::int64_t ring, std::int32_t mask) noexcept
    {
        prefetchFrame (data + ((ring + prefetchAhead) & mask));
    }

    /// How far ahead prefetch looks, in samples: two cache lines.
    static constexpr std::int64_t prefetchAhead = 16;

    /// Raw access for the block kernels: storage (nullptr before any exists) and ring position.
    HALCYRA_LANE_GENERIC double* getData() const noexcept { return view.data; }
    HALCYRA_LANE_GENERIC std::int32_t getMask() const noexcept { return mask; }
    /// Moves the line to where a kernel left the shared ring; `written` when it stored a sample.
    HALCYRA_LANE_GENERIC void moveTo (std::int64_t newReadIndex, std::int64_t lastWriteIndex, bool written) noexcept
    {
        readIndex = newReadIndex;
        if (written)
            writeIndex = lastWriteIndex;
    }

    /// The view onto the storage, for whoever refreshes it when the storage changes behind the line.
    DataView& getView() noexcept { return view; }
    std::size_t getStorageIndex() const noexcept { return storage.getIndex(); }

    HALCYRA_LANE_GENERIC std::uint64_t getMaxDelay() const noexcept { return maxDelay; }
    std::size_t getLength() const noexcept { return static_cast<std::size_t> (mask) + 1; }
    HALCYRA_LANE_GENERIC std::int64_t getReadIndex() const noexcept { return readIndex; }

private:
    HALCYRA_LANE_GENERIC static void prefetchFrame (const double* frame) noexcept
    {
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
        // Not __builtin_prefetch (nor _mm_prefetch, which is made of it): gcc 12.2 silently dropped it from the
        // block kernels (seen December 2026).
        asm volatile ("prefetcht0 %0" : : "m" (*frame));
#elif defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch (frame);
#elif defined(_M_X64) || defined(_M_IX86)
        _mm_prefetch (reinterpret_cast<const char*> (frame), _MM_HINT_T0);
#else
        (void) frame;
#endif
    }

    DataRef& storage;
    DataView view;
    std::uint64_t maxDelay = 0;
    std::int32_t mask = 0;
    std::int64_t readIndex = 0;
    std::int64_t writeIndex = 0;
};

} // namespace halcyra
