// Renders a fixed number of blocks at 48 kHz / 512 frames, past the start-up glides, for counting the
// instructions they take with callgrind:
//
//   valgrind --tool=callgrind --toggle-collect='halcyra::bench::measuredBlocks*' halcyra_instruction_count core 2
//
// counts only the measured blocks; the instructions callgrind collects over the stereo samples printed on
// the last line are the count per stereo sample. INSTANCES renderers take turns block by block, as
// instances in one host do, for simulating what they cost each other in the caches (cachegrind).
//
//   halcyra_instruction_count core PATH [BLOCKS [INSTANCES]]   the diffuser and the tank; PATH 0 reference,
//                                                              1 baseline, 2 AVX2
//   halcyra_instruction_count patch [BLOCKS [INSTANCES]]       the whole patch at the plug-in's host defaults
//   halcyra_instruction_count converter [BLOCKS [INSTANCES]]   the two converter stages ("ADC>DAC" on) with
//                                                              the widest passes this CPU runs

#include "PatchSetup.h"

#include "reverb/converter/ConverterStage.h"
#include "reverb/ReverbDataRefs.h"
#include "reverb/kernels/ReverbKernel.h"
#include "reverb/ScopedFlushDenormals.h"
#include "reverb/gen_01.h"
#include "reverb/gen_02.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace halcyra::bench
{

constexpr double sampleRate = 48000.0;
constexpr std::size_t blockSize = 512;

/// Seeded noise in [-0.5, 0.5), the same on every run; the right channel continues the left one's sequence.
template <class Sample>
void fillWithSeededNoise (std::vector<Sample>& left, std::vector<Sample>& right) noexcept
{
    std::uint32_t seed = 1;
    for (auto* channel : { &left, &right })
        for (auto& x : *channel)
        {
            seed = seed * 1664525u + 1013904223u;
            x = static_cast<Sample> (0.5 * ((double) (seed >> 8) / 8388608.0 - 1.0));
        }
}

struct BlockRenderer
{
    virtual ~BlockRenderer() = default;
    virtual void renderBlock() noexcept = 0;
};

/// The diffuser and the tank as the patch runs them, with the controls the default parameters give.
struct CoreRenderer final : BlockRenderer
{
    explicit CoreRenderer (ReverbKernel kernel)
    {
        diffuser.setKernel (kernel);
        tank.setKernel (kernel);
        diffuser.dspSetup (sampleRate, true);
        tank.dspSetup (sampleRate, true);
        lfoTaps.prepare (blockSize);
        fillWithSeededNoise (left, right);
    }

    void renderBlock() noexcept override
    {
        const auto controls = DiffuserControls::atDefaultParameters();
        lfoTaps.compute (diffuser.getKernel(), diffuser.getLfoPhasor(), refs.getCosineTable(), controls.lfoRate,
                         controls.lfoDepthMs, blockSize);
        diffuser.process (left.data(), right.data(), controls, midLeft.data(), midRight.data(), blockSize, &lfoTaps);
        tank.process (midLeft.data(), midRight.data(), TankControls::atDefaultParameters(), outLeft.data(),
                      outRight.data(), estimate.data(), blockSize, &lfoTaps);
    }

    ReverbDataRefs refs;
    gen_02 diffuser { refs };
    gen_01 tank { refs };
    LfoTapBlock lfoTaps;
    std::vector<double> left = std::vector<double> (blockSize), right = std::vector<double> (blockSize);
    std::vector<double> midLeft = std::vector<double> (blockSize), midRight = std::vector<double> (blockSize);
    std::vector<double> outLeft = std::vector<double> (blockSize), outRight = std::vector<double> (blockSize);
    std::vector<double> estimate = std::vector<double> (blockSize);
};

struct PatchRenderer final : BlockRenderer
{
    void renderBlock() noexcept override { patch.render(); }

    PreparedPatch patch { sampleRate, blockSize };
};

/// The stage in front of the reverb and the one behind it, in place on a float block of seeded noise.
struct ConverterRenderer final : BlockRenderer
{
    ConverterRenderer()
    {
        adc.prepareAsAdc (sampleRate);
        dac.prepareAsDac (sampleRate);
        fillWithSeededNoise (left, right);
    }

    void renderBlock() noexcept override
    {
        float* const channels[] { left.data(), right.data() };
        adc.process (channels, 2, (int) blockSize);
        dac.process (channels, 2, (int) blockSize);
    }

    ConverterStage adc, dac;
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
};

using Renderers = std::vector<std::unique_ptr<BlockRenderer>>;

void renderInTurn (Renderers& renderers, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        for (auto& renderer : renderers)
            renderer->renderBlock();
}

/// The blocks callgrind is told to count; kept out of line so that its name marks them.
__attribute__ ((noinline)) void measuredBlocks (Renderers& renderers, int count)
{
    renderInTurn (renderers, count);
}

int run (int argc, char** argv)
{
    const bool core = argc >= 3 && std::strcmp (argv[1], "core") == 0;
    const bool patch = argc >= 2 && std::strcmp (argv[1], "patch") == 0;
    const bool converter = argc >= 2 && std::strcmp (argv[1], "converter") == 0;
    const int countArgument = core ? 3 : 2;
    const int count = argc > countArgument ? std::atoi (argv[countArgument]) : 50;
    const int instances = argc > countArgument + 1 ? std::atoi (argv[countArgument + 1]) : 1;

    if (! (core || patch || converter) || count < 1 || instances < 1)
    {
        std::fprintf (stderr, "usage: %s core PATH [BLOCKS [INSTANCES]] | patch|converter [BLOCKS [INSTANCES]]\n",
                      argv[0]);
        return 2;
    }

    const ScopedFlushDenormals noDenormals;
    const auto kernel = static_cast<ReverbKernel> (core ? std::atoi (argv[2]) : 0);
    if (core && ! isKernelSupported (kernel))
    {
        std::printf ("path %s does not run on this CPU\n", argv[2]);
        return 3;
    }

    Renderers renderers;
    for (int i = 0; i < instances; ++i)
        if (core)
            renderers.push_back (std::make_unique<CoreRenderer> (kernel));
        else if (converter)
            renderers.push_back (std::make_unique<ConverterRenderer>());
        else
            renderers.push_back (std::make_unique<PatchRenderer>());

    // About two seconds, as the benchmarks warm up: into a full tail, and past the glides of size and
    // pre-delay until their slews come to rest, which the kernels then stop stepping.
    renderInTurn (renderers, 200);

    measuredBlocks (renderers, count);
    std::printf ("stereo samples: %d\n", count * instances * (int) blockSize);
    return 0;
}

} // namespace halcyra::bench

int main (int argc, char** argv)
{
    return halcyra::bench::run (argc, argv);
}
