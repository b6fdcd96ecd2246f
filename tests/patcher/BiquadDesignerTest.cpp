/*
 * Tests the filter designer against separately written cookbook formulas and checks when it
 * computes new coefficients. Most tests pass frequency, linear gain and Q to next() and compare
 * the returned coefficients. The glide test feeds it a rendered Ramp sample by sample and records
 * where the coefficients change, while the unity test runs a Biquad to show that the signal passes
 * unchanged.
 */
#include "CookbookReference.h"
#include "patcher/Biquad.h"
#include "patcher/BiquadDesigner.h"
#include "patcher/Ramp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using halcyra::Biquad;
using halcyra::BiquadCoefficients;
using halcyra::BiquadDesigner;
using halcyra::Ramp;
using halcyra::test::cookbook;
using halcyra::test::CookbookForm;

namespace
{
// Both sides are already divided by a0, so five values describe the filter. The tolerance is
// absolute and allows for rounding only.
void expectCoefficients (const BiquadCoefficients& actual, const halcyra::test::Cookbook& expected, const char* what)
{
    EXPECT_NEAR (actual.b0, expected.b0, 1e-12) << what;
    EXPECT_NEAR (actual.b1, expected.b1, 1e-12) << what;
    EXPECT_NEAR (actual.b2, expected.b2, 1e-12) << what;
    EXPECT_NEAR (actual.a1, expected.a1, 1e-12) << what;
    EXPECT_NEAR (actual.a2, expected.a2, 1e-12) << what;
}

// The peak form leaves the switch and uses the final return, so the function returns a mode on
// every path.
BiquadDesigner::Mode modeFor (CookbookForm form)
{
    switch (form)
    {
        case CookbookForm::lowPass:  return BiquadDesigner::Mode::lowPass;
        case CookbookForm::highPass: return BiquadDesigner::Mode::highPass;
        case CookbookForm::peak:     break;
    }
    return BiquadDesigner::Mode::peak;
}

// Compares exactly, so the smallest change in one coefficient counts as a new design.
bool operator!= (const BiquadCoefficients& a, const BiquadCoefficients& b)
{
    return a.b0 != b.b0 || a.b1 != b.b1 || a.b2 != b.b2 || a.a1 != b.a1 || a.a2 != b.a2;
}
} // namespace

TEST (BiquadDesigner, MatchesTheCookbookForms)
{
    struct Case
    {
        const char* what;
        CookbookForm form;
        double rate, frequency, gainDb, q;
        double designedFrequency; // after the [1, rate / 2] limit
    };

    // Two rows exercise the frequency limits: 16000 Hz at a rate of 22050 is designed at 11025,
    // and 0 Hz is designed at 1.
    const Case cases[] = {
        { "low-pass 1 kHz", CookbookForm::lowPass, 44100.0, 1000.0, 0.0, 1.0, 1000.0 },
        { "low-pass 16 kHz at 48 kHz", CookbookForm::lowPass, 48000.0, 16000.0, 0.0, 1.0, 16000.0 },
        { "low-pass 16 kHz at 22050 Hz", CookbookForm::lowPass, 22050.0, 16000.0, 0.0, 1.0, 11025.0 },
        { "high-pass 20 Hz", CookbookForm::highPass, 44100.0, 20.0, 0.0, 1.0, 20.0 },
        { "high-pass 800 Hz at 96 kHz", CookbookForm::highPass, 96000.0, 800.0, 0.0, 1.0, 800.0 },
        { "high-pass below 1 Hz", CookbookForm::highPass, 44100.0, 0.0, 0.0, 1.0, 1.0 },
        { "peak +18 dB", CookbookForm::peak, 44100.0, 1000.0, 18.0, 0.5, 1000.0 },
        { "peak -12 dB, Q 5", CookbookForm::peak, 48000.0, 8000.0, -12.0, 5.0, 8000.0 },
        { "peak +6 dB, Q 2.5", CookbookForm::peak, 44100.0, 3000.0, 6.0, 2.5, 3000.0 },
    };

    for (const Case& c : cases)
    {
        // A new designer per case keeps the redesign interval of one case from delaying the design
        // of the next.
        BiquadDesigner designer (modeFor (c.form));
        designer.prepare (c.rate, 512);
        // The designer takes a linear gain and the reference takes decibels: +18 dB becomes
        // 10^(18/20), about 7.94.
        const double linearGain = std::pow (10.0, c.gainDb / 20.0);
        expectCoefficients (designer.next (c.frequency, linearGain, c.q),
                            cookbook (c.form, c.designedFrequency, c.rate, c.q, c.gainDb), c.what);
    }
}

TEST (BiquadDesigner, PeakAtUnityOrNonPositiveGainPassesTheSignalUnchanged)
{
    // Zero and negative gains have no decibel value; the test expects them to act like a gain of
    // 1.
    for (const double gain : { 1.0, 0.0, -2.0 })
    {
        BiquadDesigner designer (BiquadDesigner::Mode::peak);
        designer.prepare (44100.0, 512);
        const BiquadCoefficients c = designer.next (2500.0, gain, 2.0);

        Biquad biquad;
        for (int n = 0; n < 200; ++n)
        {
            // A sine plus an impulse at sample 0, so the first input is 1.0. Running 200 samples
            // also shows errors that would build up in the filter's state.
            const double x = std::sin (0.3 * n) + (n == 0 ? 1.0 : 0.0);
            ASSERT_NEAR (biquad.process (x, c), x, 1e-12) << "gain " << gain << ", sample " << n;
        }
    }
}

TEST (BiquadDesigner, TinyOrZeroQStaysFinite)
{
    BiquadDesigner designer (BiquadDesigner::Mode::lowPass);
    // The cookbook's alpha divides by 2 * Q, so a Q of 0 used as it stands would not give finite
    // coefficients.
    const BiquadCoefficients c = designer.next (1000.0, 1.0, 0.0);
    for (const double v : { c.b0, c.b1, c.b2, c.a1, c.a2 })
        EXPECT_TRUE (std::isfinite (v));
}

TEST (BiquadDesigner, FollowsA10msGlideOncePerIntervalAndLandsOnTheTarget)
{
    // A cutoff glide from 1000 to 2000 Hz, 441 samples at 44.1 kHz, with a redesign interval of 512.
    constexpr double rate = 44100.0;
    constexpr int interval = 512;
    BiquadDesigner designer (BiquadDesigner::Mode::highPass);
    designer.prepare (rate, interval);

    // The ramp first settles at 1000 over 1024 samples; the second render starts at time 1024,
    // where the first ended and the new target is set.
    Ramp ramp;
    ramp.setTarget (1000.0, 0.0, 0.0, rate);
    std::vector<double> settle (1024);
    ramp.render (settle.data(), settle.size(), 0.0);
    ramp.setTarget (2000.0, 1024.0, 0.0, rate);
    std::vector<double> cutoff (2048);
    ramp.render (cutoff.data(), cutoff.size(), 1024.0);
    ASSERT_EQ (cutoff[0], 1000.0); // the glide's first sample still carries the old value

    // Makes the first design before the loop, so the loop records only the changes caused by the
    // glide.
    BiquadCoefficients previous = designer.next (1000.0, 1.0, 1.0);
    std::vector<std::size_t> designs;
    for (std::size_t i = 0; i < cutoff.size(); ++i)
    {
        const BiquadCoefficients current = designer.next (cutoff[i], 1.0, 1.0);
        if (current != previous)
            designs.push_back (i);
        previous = current;
    }

    // Sample 0 still carries 1000 Hz, so the first new design comes at sample 1. The next comes at
    // 1 + 512 + 1 = 514, after the 441-sample glide has ended, and therefore uses the final 2000
    // Hz.
    ASSERT_EQ (designs, (std::vector<std::size_t> { 1, 1 + interval + 1 }));
    expectCoefficients (previous, cookbook (CookbookForm::highPass, 2000.0, rate, 1.0), "final design");
}

// prepare() is not called, so the expected values rest on the designer's initial rate of 44100.
// The frequencies 500, 600, 700, 800 and 900 must each take effect at once.
TEST (BiquadDesigner, WithoutAnIntervalEveryChangeDesigns)
{
    BiquadDesigner designer (BiquadDesigner::Mode::lowPass);
    for (int i = 0; i < 5; ++i)
        expectCoefficients (designer.next (500.0 + 100.0 * i, 1.0, 1.0),
                            cookbook (CookbookForm::lowPass, 500.0 + 100.0 * i, 44100.0, 1.0), "unprepared");
}

TEST (BiquadDesigner, ResetDesignsAgainWithTheNewRate)
{
    BiquadDesigner designer (BiquadDesigner::Mode::lowPass);
    designer.prepare (44100.0, 512);
    designer.next (4000.0, 1.0, 1.0);

    designer.prepare (96000.0, 512);
    // The next call passes the same frequency, gain and Q as before, so the inputs alone give no
    // cause for a new design; after the reset the coefficients must match the 96000 Hz rate.
    designer.reset();
    expectCoefficients (designer.next (4000.0, 1.0, 1.0), cookbook (CookbookForm::lowPass, 4000.0, 96000.0, 1.0),
                        "after reset");
}
