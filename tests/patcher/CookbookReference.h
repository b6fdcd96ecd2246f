#pragma once

// Textbook second-order cookbook filters, written out independently of the patch's designer so that
// tests can check it against the published formulas.

#include <cmath>
#include <vector>

namespace halcyra::test
{

struct Cookbook
{
    double b0, b1, b2, a1, a2;
};

enum class CookbookForm
{
    lowPass,
    highPass,
    peak
};

/// Coefficients divided by a0; gainDb is only used by the peak form.
inline Cookbook cookbook (CookbookForm form, double frequency, double sampleRate, double q, double gainDb = 0.0)
{
    constexpr double pi = 3.14159265358979323846;
    const double w0 = 2.0 * pi * frequency / sampleRate;
    const double alpha = std::sin (w0) / (2.0 * q);
    const double c = std::cos (w0);
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a0 = 0.0, a1 = 0.0, a2 = 0.0;

    switch (form)
    {
        case CookbookForm::lowPass:
            b0 = (1.0 - c) / 2.0; b1 = 1.0 - c; b2 = (1.0 - c) / 2.0;
            a0 = 1.0 + alpha; a1 = -2.0 * c; a2 = 1.0 - alpha;
            break;
        case CookbookForm::highPass:
            b0 = (1.0 + c) / 2.0; b1 = -(1.0 + c); b2 = (1.0 + c) / 2.0;
            a0 = 1.0 + alpha; a1 = -2.0 * c; a2 = 1.0 - alpha;
            break;
        case CookbookForm::peak:
        {
            const double A = std::pow (10.0, gainDb / 40.0);
            b0 = 1.0 + alpha * A; b1 = -2.0 * c; b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A; a1 = -2.0 * c; a2 = 1.0 - alpha / A;
            break;
        }
    }

    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

/// The first `length` samples of the filter's impulse response, from silence.
inline std::vector<double> impulseResponse (const Cookbook& c, std::size_t length)
{
    std::vector<double> y (length, 0.0);
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    for (std::size_t n = 0; n < length; ++n)
    {
        const double x = n == 0 ? 1.0 : 0.0;
        y[n] = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y[n];
    }

    return y;
}

} // namespace halcyra::test
