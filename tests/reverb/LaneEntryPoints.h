#pragma once

#include "reverb/CosineTable.h"
#include "reverb/kernels/DelayBounds.h"

#include <cstdint>
#include <vector>

namespace halcyra::test
{

/** The four-at-a-time operations of one Lanes type as plain functions, so a test built for any CPU can
    call the AVX2 ones (built for AVX2 in their own unit) on a CPU that has it.
*/
struct LaneEntryPoints
{
    const char* name;
    void (*read4) (const double* const* lines, const double* delays, const double* bases, std::int32_t mask,
                   double maxDelay, double* out, ClampedDelays) noexcept;
    void (*readRun4) (const double* line, const double* delays, const double* bases, std::int32_t mask,
                      double maxDelay, double* out, ClampedDelays) noexcept;
    double (*read1) (const double* line, std::int64_t readIndex, std::int32_t mask, double maxDelay, double delay) noexcept;
    /// read4 and readRun4 without the clamps, for delays within [1, maxDelay].
    void (*read4Proven) (const double* const* lines, const double* delays, const double* bases, std::int32_t mask,
                         double maxDelay, double* out, ProvenDelays) noexcept;
    void (*readRun4Proven) (const double* line, const double* delays, const double* bases, std::int32_t mask,
                            double maxDelay, double* out, ProvenDelays) noexcept;
    void (*taps4) (const CosineTable& table, const double* phases, double depthMs, double* out) noexcept;
    void (*tanh4) (const double* x, double* out) noexcept;
    /// The lanes' divide by 1000, as the tank turns milliseconds into samples.
    void (*thousandths4) (const double* x, double* out) noexcept;
    /// Whether thousandths4 gives the division's bits for every double, not only for normal quotients.
    bool dividesEveryDouble;
};

/// The baseline lanes, and the AVX2 lanes where this build and CPU run them.
std::vector<LaneEntryPoints> laneEntryPointsOfThisCpu();

} // namespace halcyra::test
