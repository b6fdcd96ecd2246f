// Regression test of the whole patch against checked-in renderings, one at the plug-in's host defaults and
// one at a setting that moves every parameter (with a mix change inside a block).
//
// Each reference in data/ holds the patch's stereo output as interleaved little-endian doubles (left,
// right), rendered at 44.1 kHz in blocks of 256 from a fixed test signal. To regenerate them after an
// intended change of the sound, run
//     HALCYRA_WRITE_GOLDEN=1 halcyra_patcher_tests --gtest_filter='ReverbpatchGolden*'
// which rewrites the files in the source tree (and skips the comparisons); review and commit the result.

#include "PatchRig.h"

#include "ExpectedParameters.h"

#include "patcher/ReverbParameters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace halcyra
{
namespace
{

constexpr std::size_t frames = 8192;
constexpr std::size_t blockSize = 256;

/// An impulse on the left, then noise bursts on each side and a burst above full scale on both.
double goldenInput (std::size_t i, std::size_t channel, std::uint32_t& noiseState)
{
    noiseState = noiseState * 1664525u + 1013904223u;
    const double noise = (double) (noiseState >> 8) / (double) (1u << 24) * 2.0 - 1.0;
    if (i == 0)
        return channel == 0 ? 1.0 : 0.0;
    if (i >= 1024 && i < 2048)
        return channel == 1 ? 0.5 * noise : 0.0;
    if (i >= 3072 && i < 3584)
        return channel == 0 ? noise : 0.0;
    if (i >= 5000 && i < 5200)
        return 1.6 * noise;
    return 0.0;
}

using Setting = std::vector<std::pair<const char*, double>>;

const Setting nonDefaultSetting {
    { "lowcut", 1.0 },      { "low_cut", 120.0 },  { "post_level", -30.0 }, { "preq_level", 40.0 },
    { "r_Feedback", 85.0 }, { "r_InGain", 45.0 },  { "lfo1_rate", 1.7 },    { "r_Damp", 60.0 },
    { "apf_g", 8.0 },       { "mix", 80.0 },       { "pre_del", 35.0 },     { "Size", 30.0 },
    { "himidfq", 4500.0 },  { "high_cut", 5000.0 }, { "lfo1_bw", 1.2 },     { "xover", 900.0 },
    { "bass_mult", 1.6 },   { "himid_qf", 2.0 },   { "himid_lev", -9.0 },
};

/// Renders the patch after the start-up resend with `setting` applied on top, as a host would send it;
/// nothing when the setting names an unknown parameter.
std::vector<double> render (const Setting& setting, bool changeMixInsideABlock)
{
    test::PatchRig rig (44100.0, blockSize);
    for (const auto& [id, value] : setting)
    {
        const auto index = parameterIndexOf (id);
        if (index == param::count)
        {
            ADD_FAILURE() << "the patch has no parameter " << id;
            return {};
        }
        rig.patch.setParameterValue (index, value, 0.0);
    }

    std::vector<double> output;
    output.reserve (frames * 2);
    std::uint32_t noiseState = 7;
    for (std::size_t start = 0; start < frames; start += blockSize)
    {
        if (changeMixInsideABlock && start == 4096)
            rig.patch.setParameterValue (param::mix, 35.0, rig.timeAt (77));
        for (std::size_t i = 0; i < blockSize; ++i)
        {
            rig.left[i] = goldenInput (start + i, 0, noiseState);
            rig.right[i] = goldenInput (start + i, 1, noiseState);
        }
        rig.render (blockSize);
        for (std::size_t i = 0; i < blockSize; ++i)
        {
            output.push_back (rig.left[i]);
            output.push_back (rig.right[i]);
        }
    }
    return output;
}

void compareWithGolden (const std::vector<double>& rendered, const std::string& fileName)
{
    ASSERT_EQ (rendered.size(), frames * 2);
    const std::string path = std::string (HALCYRA_PATCHER_TEST_DATA) + "/" + fileName;
    if (std::getenv ("HALCYRA_WRITE_GOLDEN") != nullptr)
    {
        std::ofstream file (path, std::ios::binary);
        file.write (reinterpret_cast<const char*> (rendered.data()), (std::streamsize) (rendered.size() * sizeof (double)));
        ASSERT_TRUE (file.good());
        GTEST_SKIP() << "wrote " << path;
    }

    std::vector<double> golden (rendered.size());
    std::ifstream file (path, std::ios::binary);
    file.read (reinterpret_cast<char*> (golden.data()), (std::streamsize) (golden.size() * sizeof (double)));
    ASSERT_TRUE (file.good()) << "cannot read " << path;
    for (std::size_t i = 0; i < golden.size(); ++i)
        ASSERT_NEAR (rendered[i], golden[i], 1e-12) << "frame " << i / 2 << ", channel " << i % 2;
}

TEST (ReverbpatchGolden, HostDefaults)
{
    Setting defaults;
    for (const auto& parameter : test::expectedParameters)
        defaults.emplace_back (parameter.id, parameter.defaultValue);
    compareWithGolden (render (defaults, false), "patch_host_defaults_44k.f64");
}

TEST (ReverbpatchGolden, EveryParameterMoved)
{
    compareWithGolden (render (nonDefaultSetting, true), "patch_non_default_44k.f64");
}

} // namespace
} // namespace halcyra
