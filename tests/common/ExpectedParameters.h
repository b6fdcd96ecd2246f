/*
 * A constant table of the parameters a host should see, one row each, giving tests a single
 * reference for order, identity, range, default and display text. Row position carries meaning, so
 * inserting or moving a row changes the expected host order.
 */
#pragma once

#include <cstddef>
#include <iterator>

namespace halcyra::test
{
/// One host parameter as a host should see it. The default is the decimal value; the host holds it in
/// single precision (0.2 and 0.3 only approximately).
struct ExpectedParameter
{
    const char* id;
    const char* name;
    // As JUCE ranges apply it, a skew below 1 gives the low end more travel: decay's 50 in 0 to
    // 100 at skew 0.5 sits at sqrt (0.5), about 0.707.
    float start, end, skew;
    // Narrow to float before comparing exactly: 0.2f widened back is not 0.2, while 0.25 survives
    // unchanged.
    double defaultValue;
    // Decimals and unit vary by row: "20.0 hz" but "300 hz".
    const char* defaultText;
};

// Host order; "r_InGain" and "rt60_param" show their IDs as names.
inline constexpr ExpectedParameter expectedParameters[] = {
    { "lowcut",     "lowcut",      0.0f,    1.0f,     1.0f, 0.0,    "Off" },
    { "low_cut",    "low cut",     10.0f,   800.0f,   0.5f, 20.0,   "20.0 hz" },
    { "post_level", "out",         -100.0f, 100.0f,   1.0f, 0.0,    "0.00 %" },
    { "preq_level", "in",          -100.0f, 100.0f,   1.0f, 0.0,    "0.00 %" },
    { "r_Feedback", "decay",       0.0f,    100.0f,   0.5f, 50.0,   "50.0 %" },
    { "r_InGain",   "r_InGain",    0.0f,    100.0f,   1.0f, 70.0,   "70.0 %" },
    { "lfo1_rate",  "mod rate",    0.0f,    3.0f,     0.5f, 0.2,    "0.20" },
    { "r_Damp",     "damping",     0.0f,    100.0f,   1.0f, 10.0,   "10.0 %" },
    { "apf_g",      "early shape", 0.0f,    10.0f,    1.0f, 5.0,    "5.00" },
    { "mix",        "mix",         0.0f,    100.0f,   1.0f, 50.0,   "50.0 %" },
    { "pre_del",    "pre delay",   0.0f,    500.0f,   1.0f, 20.0,   "20.0 ms" },
    { "Size",       "size",        0.0f,    100.0f,   1.0f, 50.0,   "50.0 %" },
    { "himidfq",    "brightness",  1000.0f, 8000.0f,  0.5f, 2000.0, "2000 hz" },
    { "high_cut",   "high cut",    1000.0f, 16000.0f, 0.5f, 8000.0, "8000 hz" },
    { "lfo1_bw",    "mod amount",  0.0f,    2.0f,     0.8f, 0.3,    "0.30" },
    { "xover",      "bass freq",   100.0f,  2000.0f,  0.5f, 300.0,  "300 hz" },
    { "bass_mult",  "bass mult",   0.25f,   2.0f,     1.0f, 1.0,    "1.00" },
    { "rt60_param", "rt60_param",  0.0f,    6907.0f,  1.0f, 0.0,    "0.00" },
    { "himid_qf",   "qf",          0.25f,   5.0f,     1.0f, 0.25,   "0.25" },
    { "himid_lev",  "gain",        -18.0f,  18.0f,    1.0f, 10.0,   "10 dB" },
};

inline constexpr std::size_t numExpectedParameters = std::size (expectedParameters);
} // namespace halcyra::test
