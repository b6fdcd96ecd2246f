#pragma once

#include "reverb/DataRef.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace halcyra
{

class ReverbDataRefs;

/** A delay line of one second's capacity with a four-point (cubic Lagrange) interpolated read.

    The storage is a data ref whose length is the power of two at or above the longest delay, so that
    every index wraps with one AND. A whole-sample read of D returns the sample written D - 1 steps
    earlier: written before the read in the same sample, D = 1 returns the current input.
*/
class GenDelay final
{
public:
    /// Binds the line to ref `index` of `refs` and sizes it for the initial 44.1 kHz (allocates).
    GenDelay (ReverbDataRefs& refs, std::size_t index);
    GenDelay (const GenDelay&) = delete;
    GenDelay& operator= (const GenDelay&) = delete;

    /** Resizes for a sample rate (allocates when growing), tells the refs about the new size, clears the
        storage and restarts the indices when they lie beyond the new longest delay.
    */
    void setup (double sampleRate);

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

        const double clamped = std::min (static_cast<double> (maxDelay), std::max (1.0, delay));
        // Always positive, so truncation is floor.
        const double position = static_cast<double> (readIndex + mask + 1) - clamped;
        const auto whole = static_cast<std::int64_t> (position);
        const double f = position - static_cast<double> (whole);

        const double s0 = view.data[whole & mask];
        const double s1 = view.data[(whole + 1) & mask];
        const double s2 = view.data[(whole + 2) & mask];
        const double s3 = view.data[(whole + 3) & mask];

        // -0.1666667 rather than -1/6: the outer weights are meant to carry this rounding.
        const double cm1 = -0.1666667 * f * (1.0 - f) * (2.0 - f);
        const double c0 = 0.5 * (f + 1.0) * (1.0 - f) * (2.0 - f);
        const double c1 = 0.5 * (f + 1.0) * f * (2.0 - f);
        const double c2 = -0.1666667 * (f + 1.0) * f * (1.0 - f);
        return cm1 * s0 + c0 * s1 + c1 * s2 + c2 * s3;
    }

    /// Stores x at the current position; does nothing while the line has no storage.
    void write (double x) noexcept
    {
        writeIndex = readIndex;
        if (view.data != nullptr)
            view.data[writeIndex] = x;
    }

    /// Moves to the next sample; every line is stepped once at the end of every sample.
    void step() noexcept
    {
        ++readIndex;
        if (readIndex > mask)
            readIndex = 0;
    }

    std::uint64_t getMaxDelay() const noexcept { return maxDelay; }
    std::size_t getLength() const noexcept { return static_cast<std::size_t> (mask) + 1; }
    std::int64_t getReadIndex() const noexcept { return readIndex; }

private:
    ReverbDataRefs& refs;
    std::size_t index;
    DataView view;
    std::uint64_t maxDelay = 0;
    std::int32_t mask = 0;
    std::int64_t readIndex = 0;
    std::int64_t writeIndex = 0;
};

} // namespace halcyra
