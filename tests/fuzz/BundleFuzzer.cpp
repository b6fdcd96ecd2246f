// The built VST 3 bundle at its boundary, through the SDK-only test host: the fuzzer's bytes choose block
// lengths, parameter changes at any sample offset with any value (NaN, infinities, out of range), bypass,
// setState with arbitrary bytes between blocks, and set-ups at other rates and block sizes. Whatever
// arrives, the output stays finite and within [-1, 1] (a bypassed block's input level) and no parameter
// leaves [0, 1]. A NaN the host automates stays in that parameter, as JUCE's wrapper keeps it (its text
// reads "nan"; the engine ignores it and a saved state holds the value playing instead), so a NaN passes.
//
// One host serves the whole run; each input starts from the default state at 44.1 kHz and blocks of 512.

#include "FuzzFailure.h"
#include "FuzzValues.h"

#include <Vst3Host.h>

#include <cmath>
#include <vector>

namespace
{
using halcyra::test::Vst3Host;

constexpr double startRate = 44100.0;
constexpr int startBlockSize = 512;
constexpr int maxFramesPerInput = 1 << 13;
constexpr int maxSetUpsPerInput = 2;

Vst3Host* host = nullptr;
std::vector<char> defaults;

void startInput()
{
    host->setUp (startRate, startBlockSize);
    host->setState (defaults);
}

int setUp (FuzzedDataProvider& data)
{
    static constexpr double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0, 22050.0 };
    const auto rate = data.ConsumeBool() ? data.PickValueInArray (rates) : data.ConsumeFloatingPointInRange (8000.0, 384000.0);
    const auto blockSize = data.ConsumeIntegralInRange (1, 4096);
    return host->setUp (rate, blockSize) ? blockSize : 0;
}

void queueChanges (FuzzedDataProvider& data, int frames)
{
    const auto& parameters = host->parameters();
    for (auto count = data.ConsumeIntegralInRange (0, 8); count > 0; --count)
    {
        const auto id = data.ConsumeIntegralInRange (0, 7) == 0 ? data.ConsumeIntegral<Steinberg::Vst::ParamID>()
                                                                : parameters[data.ConsumeIntegralInRange<std::size_t> (0, parameters.size() - 1)].id;
        const auto offset = data.ConsumeIntegralInRange (0, 7) == 0 ? data.ConsumeIntegral<int>() : data.ConsumeIntegralInRange (0, std::max (0, frames - 1));
        host->addChange (id, offset, halcyra::fuzz::consumeAnyDouble (data, 0.0, 1.0));
    }
    if (data.ConsumeIntegralInRange (0, 15) == 0)
        host->addChange (host->bypassId(), 0, data.ConsumeBool() ? 1.0 : 0.0);
}

void render (FuzzedDataProvider& data, int maxBlockSize)
{
    const auto frames = data.ConsumeIntegralInRange (0, maxBlockSize);
    queueChanges (data, frames);
    const auto amplitude = data.PickValueInArray ({ 0.0f, 1.0e-40f, 0.5f, 1.0f, 8.0f });
    auto seed = data.ConsumeIntegral<std::uint32_t>();
    for (int channel = 0; channel < Vst3Host::numChannels; ++channel)
        for (int i = 0; i < frames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            host->input (channel)[i] = amplitude * (static_cast<float> (seed >> 8) * (2.0f / 16777216.0f) - 1.0f);
        }

    host->process (frames);

    // A bypassed block passes its input, which may be louder than the processed output's limit.
    const auto limit = std::max (1.0f, amplitude);
    for (int channel = 0; channel < Vst3Host::numChannels; ++channel)
        for (int i = 0; i < frames; ++i)
            if (const auto sample = host->output (channel)[i]; ! (std::abs (sample) <= limit))
                halcyra::fuzz::fail ("output sample not finite or beyond its limit", sample, i);
}

void checkParameters()
{
    for (const auto& parameter : host->parameters())
        if (const auto value = host->normalizedValue (parameter.id); value < 0.0 || value > 1.0)
            halcyra::fuzz::fail ("parameter outside [0, 1]", value, static_cast<long> (parameter.id));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Loaded before fuzzing starts, so that libFuzzer counts the bundle's coverage; never closed, since
    // libFuzzer exits from inside its driver.
    host = new Vst3Host (HALCYRA_FUZZ_BUNDLE);
    if (! host->isLoaded() || ! host->setUp (startRate, startBlockSize))
        halcyra::fuzz::fail ("cannot host the bundle", 0.0, 0);
    defaults = host->getState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data { bytes, size };
    startInput();
    int maxBlockSize = startBlockSize, frames = 0, setUps = 0;

    while (data.remaining_bytes() > 0 && frames < maxFramesPerInput && setUps < maxSetUpsPerInput)
    {
        switch (data.ConsumeIntegralInRange (0, 9))
        {
            case 0:
                if (const auto blockSize = setUp (data); blockSize > 0)
                    maxBlockSize = blockSize;
                ++setUps;
                break;
            case 1:
            {
                const auto state = data.ConsumeBytes<char> (data.ConsumeIntegralInRange<std::size_t> (0, 2048));
                host->setState (state);
                break;
            }
            default:
                render (data, maxBlockSize);
                frames += maxBlockSize;
                break;
        }
    }

    checkParameters();
    return 0;
}
