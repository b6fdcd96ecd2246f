#pragma once

namespace halcyra
{

/// Second-order section coefficients, normalised so that a0 = 1.
template <class Sample>
struct BiquadCoefficientsOf
{
    Sample b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
};

// The cookbook designs from cos w and alpha = sin w / (2 Q), for w = 2 pi f / sampleRate. Written once for
// every precision: the patch designs in double, the converter stages in float.

template <class Sample>
BiquadCoefficientsOf<Sample> cookbookLowPass (Sample cosW, Sample alpha) noexcept
{
    const Sample k = Sample (1) / (Sample (1) + alpha);
    const Sample b0 = (Sample (1) - cosW) * Sample (0.5) * k;
    return { b0, (Sample (1) - cosW) * k, b0, Sample (-2) * cosW * k, (Sample (1) - alpha) * k };
}

template <class Sample>
BiquadCoefficientsOf<Sample> cookbookHighPass (Sample cosW, Sample alpha) noexcept
{
    const Sample k = Sample (1) / (Sample (1) + alpha);
    const Sample b0 = (Sample (1) + cosW) * Sample (0.5) * k;
    return { b0, -(Sample (1) + cosW) * k, b0, Sample (-2) * cosW * k, (Sample (1) - alpha) * k };
}

/// The peak form for a linear amplitude gain; 0 or less turns both A and 1/A into 0, a filter that passes
/// the signal unchanged.
template <class Sample>
BiquadCoefficientsOf<Sample> cookbookPeak (Sample cosW, Sample alpha, Sample a) noexcept
{
    const Sample u = a != Sample (0) ? Sample (1) / a : Sample (0);
    const Sample k = Sample (1) / (u * alpha + Sample (1));
    const Sample b1 = Sample (-2) * cosW * k;
    return { (Sample (1) + a * alpha) * k, b1, (Sample (1) - a * alpha) * k, b1, (Sample (1) - u * alpha) * k };
}

/** The history of one second-order section in direct form I. Sample may be a lane type (two channels side
    by side); each lane then rounds exactly as the scalar section would.
*/
template <class Sample>
struct DirectFormBiquad
{
    template <class Coefficients>
    Sample process (Sample x, const Coefficients& c) noexcept
    {
        const Sample y = recurse (c.b0 * x + c.b1 * x1 + c.b2 * x2, c);
        x2 = x1;
        x1 = x;
        return y;
    }

    /** The recursive half alone, given the feed-forward sum b0 x + b1 x1 + b2 x2 (for callers that form it
        across many samples at once and keep the input history themselves); rounds as process does.
    */
    template <class Coefficients>
    Sample recurse (Sample feedForward, const Coefficients& c) noexcept
    {
        const Sample y = feedForward - c.a1 * y1 - c.a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }

    Sample x1 {}, x2 {}, y1 {}, y2 {};
};

} // namespace halcyra
