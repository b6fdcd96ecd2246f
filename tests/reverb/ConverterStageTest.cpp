#include "reverb/converter/ConverterStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace halcyra
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr float twoPi = 6.28318530717958647692f;
constexpr float step = ConverterStage::quantiserStep;

/// Two channels of plain samples, handed to a stage as channel pointers.
struct Stereo
{
    explicit Stereo (int numSamples, float value = 0.0f)
        : left ((size_t) numSamples, value), right ((size_t) numSamples, value)
    {
    }

    int size() const { return (int) left.size(); }
    std::vector<float>& channel (int index) { return index == 0 ? left : right; }
    bool operator== (const Stereo& other) const { return left == other.left && right == other.right; }

    std::vector<float> left, right;
};

// The signal is overwritten in place, and the last block is shorter when the block size does not
// divide the length. Both pointers are passed even for one channel, so the channel count alone
// tells the stage what to leave untouched.
void processIn (ConverterStage& stage, Stereo& signal, int numChannels = 2, int blockSize = 512)
{
    for (int start = 0; start < signal.size(); start += blockSize)
    {
        float* const channels[] { signal.left.data() + start, signal.right.data() + start };
        stage.process (channels, numChannels, std::min (blockSize, signal.size() - start));
    }
}

/// A 440 Hz sine, plus a louder 3 kHz sine on the right so the channels differ, plus seeded noise.
Stereo testSignal (int numSamples, float amplitude)
{
    Stereo signal (numSamples);
    std::minstd_rand random (3);
    std::uniform_real_distribution<float> noise (-0.1f, 0.1f);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (float) i / (float) sampleRate;
        signal.left[(size_t) i] = amplitude * (std::sin (twoPi * 440.0f * t) + noise (random));
        signal.right[(size_t) i] = amplitude * (0.7f * std::sin (twoPi * 3000.0f * t) + noise (random));
    }

    return signal;
}

// Has to follow the prepare call, which sets these amounts. With jitter at 0 the stored pole is
// used as it is.
void makeDeterministic (ConverterStage& stage)
{
    stage.cutoffJitter = 0.0f;
    stage.ditherAmount = 0.0f;
    stage.noiseAmount = 0.0f;
}

float peakOf (const Stereo& signal, int start = 0)
{
    auto peak = 0.0f;

    for (const auto* channel : { &signal.left, &signal.right })
        for (auto i = (size_t) start; i < channel->size(); ++i)
            peak = std::max (peak, std::fabs ((*channel)[i]));

    return peak;
}

double rmsOf (const std::vector<float>& samples)
{
    double sum = 0.0;

    for (const auto x : samples)
        sum += (double) x * x;

    return std::sqrt (sum / (double) samples.size());
}

/** The stage written out sample by sample with the standard library's exp, tanh and round, drawing its
    uniforms from any source: what the lane code must reproduce.
*/
class ScalarConverter
{
public:
    // Keeps a reference, so the settings are read from the stage while processing and the stage
    // has to outlive this object. The filter states are its own and start at zero, like those of a
    // new stage.
    explicit ScalarConverter (const ConverterStage& settings) : s (settings) {}

    template <class Uniform>
    void process (Stereo& signal, Uniform&& uniform)
    {
        // The left channel is finished before the right, so both draw from one random sequence, in
        // an order of their own. Random results can therefore be compared with the stage in
        // distribution and not sample by sample.
        for (int channel = 0; channel < 2; ++channel)
            for (auto& sample : signal.channel (channel))
                sample = next (sample, state[(size_t) channel], uniform);
    }

private:
    struct State
    {
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0, lowpass1 = 0, lowpass2 = 0;
    };

    template <class Uniform>
    float next (float x, State& z, Uniform& uniform) const
    {
        const auto& c = s.highPass;

        if (s.highPassOn)
        {
            const auto y = c.b0 * x + c.b1 * z.x1 + c.b2 * z.x2 - c.a1 * z.y1 - c.a2 * z.y2;
            z.x2 = z.x1;
            z.x1 = x;
            z.y2 = z.y1;
            z.y1 = y;
            x = y;
        }

        auto p = s.pole;

        // The random value shifts the cutoff by up to half the jitter amount either way: 0.005 at
        // 8000 Hz gives 7980 to 8020 Hz. The new pole serves both low-passes for this sample.
        if (s.cutoffJitter > 0.0f)
            p = std::exp (-twoPi * (s.cutoff * (1.0f + (uniform() - 0.5f) * s.cutoffJitter)) / s.sampleRate);

        z.lowpass1 = (1.0f - p) * x + p * z.lowpass1;
        // Two uniforms added make a triangular distribution from -1 to 1 step, scaled by the
        // amount. When an amount is 0 no value is drawn, which is what lets noUniform detect a
        // stray draw.
        const auto dither = s.ditherAmount > 0.0f ? ((uniform() - 0.5f) + (uniform() - 0.5f)) * step * s.ditherAmount : 0.0f;
        // An amount of 2 gives noise from -1 to 1 step, as wide as the dither at amount 1.
        const auto noise = s.noiseAmount > 0.0f ? (uniform() - 0.5f) * s.noiseAmount * step : 0.0f;
        // Clamping before rounding keeps the quantised value within full scale, which the limit of
        // the soft clip relies on.
        const auto clamped = std::clamp (dither + z.lowpass1 + noise, -1.0f, 1.0f);
        const auto quantised = step * std::round (clamped * ConverterStage::quantiserLevels);
        z.lowpass2 = (1.0f - p) * quantised + p * z.lowpass2;
        const auto gain = 1.0f + s.drive;
        // Dividing by tanh (gain) brings a full-scale 1 to 0.9 whatever the drive, and smaller
        // inputs below it. With a gain of 1.1, an input of 0.5 gives tanh (0.55) / tanh (1.1) *
        // 0.9 = 0.56.
        return std::tanh (z.lowpass2 * gain) / std::tanh (gain) * 0.9f;
    }

    const ConverterStage& s;
    std::array<State, 2> state {};
};

/// Uniforms in [0, 1) from a seeded generator of the standard library, for the transcription.
struct StandardUniform
{
    float operator()() { return distribution (engine); }

    std::mt19937 engine { 11 };
    std::uniform_real_distribution<float> distribution { 0.0f, 1.0f };
};

// 0.5 is the centre of the range, where jitter, dither and noise come to zero, so a stray draw is
// reported without disturbing the comparison as well.
float noUniform()
{
    ADD_FAILURE() << "a deterministic stage drew a random value";
    return 0.5f;
}

/// Every set of lane passes this CPU runs, named.
std::vector<std::pair<const char*, const ConverterPasses*>> availablePasses()
{
    std::vector<std::pair<const char*, const ConverterPasses*>> passes { { "baseline", &baselineConverterPasses() } };

    if (const auto* avx2 = avx2ConverterPasses())
        passes.emplace_back ("avx2", avx2);

    return passes;
}

enum class Settings { adc, dac, dacWithoutHighPass, hotDrive };

void apply (ConverterStage& stage, Settings settings)
{
    // The settings other than adc start from the DAC's values. The high-pass switch and the drive
    // are changed after preparing, which would otherwise set the drive back.
    settings == Settings::adc ? stage.prepareAsAdc (sampleRate) : stage.prepareAsDac (sampleRate);
    stage.highPassOn = settings != Settings::dacWithoutHighPass;

    if (settings == Settings::hotDrive)
        stage.drive = 1.5f;
}

TEST (ConverterStage, PrepareDerivesTheCookbookHighPassAndTheLowPassPole)
{
    ConverterStage stage;
    stage.prepare (sampleRate);

    // This is the angle per sample of 30 Hz at 48 kHz, 0.003927 radians. Dividing its sine by the
    // square root of 2 corresponds to a Q of 0.7071, a Butterworth response.
    const auto w = twoPi * 30.0f / (float) sampleRate;
    const auto alpha = std::sin (w) / std::sqrt (2.0f);
    const auto a0 = 1.0f + alpha;
    const auto& c = stage.highPass;
    EXPECT_NEAR (c.b0, (1.0f + std::cos (w)) / 2.0f / a0, 1.0e-7f);
    EXPECT_FLOAT_EQ (c.b2, c.b0);
    EXPECT_FLOAT_EQ (c.b1, -2.0f * c.b0);
    EXPECT_NEAR (c.a1, -2.0f * std::cos (w) / a0, 1.0e-6f);
    EXPECT_NEAR (c.a2, (1.0f - alpha) / a0, 1.0e-6f);
    EXPECT_NEAR (stage.pole, std::exp (-twoPi * 15000.0f / 48000.0f), 1.0e-6f);

    // Unity gain at Nyquist: (b0 - b1 + b2) / (1 - a1 + a2).
    EXPECT_NEAR ((c.b0 - c.b1 + c.b2) / (1.0f - c.a1 + c.a2), 1.0f, 1.0e-5f);
}

TEST (ConverterStage, AdcAndDacTakeTheirOwnSettings)
{
    const struct { bool dac; float cutoff, dither, jitter, noise, drive; } cases[] = {
        { false, 15000.0f, 1.0f, 0.001f, 2.0f, 0.03f },
        { true, 8000.0f, 0.6f, 0.005f, 0.3f, 0.1f },
    };

    for (const auto& c : cases)
    {
        ConverterStage stage;
        c.dac ? stage.prepareAsDac (sampleRate) : stage.prepareAsAdc (sampleRate);
        SCOPED_TRACE (c.dac ? "dac" : "adc");
        EXPECT_FLOAT_EQ (stage.cutoff, c.cutoff);
        EXPECT_FLOAT_EQ (stage.pole, std::exp (-twoPi * c.cutoff / (float) sampleRate));
        EXPECT_FLOAT_EQ (stage.ditherAmount, c.dither);
        EXPECT_FLOAT_EQ (stage.cutoffJitter, c.jitter);
        EXPECT_FLOAT_EQ (stage.noiseAmount, c.noise);
        EXPECT_FLOAT_EQ (stage.drive, c.drive);
        EXPECT_FLOAT_EQ (stage.sampleRate, 48000.0f);
    }
}

// Without jitter, dither and noise the stage is the transcription up to the rounding of its own tanh,
// for every setting and whatever the block size; a wrong lane, state or quantiser step shows here.
TEST (ConverterStage, DeterministicOutputFollowsTheTranscription)
{
    for (const auto& [passesName, passes] : availablePasses())
    for (const auto settings : { Settings::adc, Settings::dac, Settings::dacWithoutHighPass, Settings::hotDrive })
    {
        for (const auto amplitude : { 0.001f, 0.3f, 2.0f })
        {
            // Sizes such as 1 and 7 do not fill whole vector lanes, and the filter states have to
            // be carried correctly between such short blocks.
            for (const auto blockSize : { 1, 7, 64, 100, 512 })
            {
                ConverterStage stage (*passes);
                apply (stage, settings);
                makeDeterministic (stage);

                auto expected = testSignal (4800, amplitude);
                auto actual = expected;
                ScalarConverter (stage).process (expected, noUniform);
                processIn (stage, actual, 2, blockSize);

                SCOPED_TRACE (testing::Message() << passesName << ", settings " << (int) settings << ", amplitude " << amplitude
                                                 << ", block " << blockSize);
                auto worst = 0.0f;

                for (int channel = 0; channel < 2; ++channel)
                    for (size_t i = 0; i < expected.left.size(); ++i)
                        worst = std::max (worst, std::fabs (actual.channel (channel)[i] - expected.channel (channel)[i]));

                EXPECT_LE (worst, 1.0e-6f);
            }
        }
    }
}

// The passes differ only in lane width, and each lane rounds alike: the same bits on every path.
TEST (ConverterStage, DeterministicOutputIsTheSameBitsForEveryBlockSizeAndPath)
{
    // An empty signal marks that no reference has been taken. The first run, baseline with blocks
    // of 512, fills it, and later runs are compared with it.
    Stereo reference (0);

    for (const auto& [passesName, passes] : availablePasses())
    for (const auto blockSize : { 512, 1, 3, 63, 65, 1000 })
    {
        ConverterStage stage (*passes);
        stage.prepareAsDac (sampleRate);
        makeDeterministic (stage);
        auto signal = testSignal (3000, 0.5f);
        processIn (stage, signal, 2, blockSize);

        if (reference.size() == 0)
            reference = signal;
        else
            EXPECT_TRUE (signal == reference) << passesName << ", block " << blockSize;
    }
}

TEST (ConverterStage, SilenceGivesANoiseFloorOfAFewQuantiserSteps)
{
    ConverterStage stage;
    stage.prepareAsAdc (sampleRate);
    Stereo silence (48000);
    processIn (stage, silence);

    const auto peak = peakOf (silence);
    EXPECT_GT (peak, 0.0f);
    // By the transcription, dither and noise add up to at most 2 steps, and the soft clip's slope
    // at zero, 1.03 / tanh (1.03) * 0.9 = 1.20, raises that to about 2.4, inside the limit of 4.
    EXPECT_LE (peak, 4.0f * step);
    EXPECT_GT (rmsOf (silence.left), 0.1 * step);
}

// The noise floor and the jitter's spread have the level, mean, whiteness and channel independence of
// the transcription fed from the standard library's generator.
TEST (ConverterStage, RandomPartsMatchTheTranscriptionInDistribution)
{
    // A wide jitter takes the exponential's general path instead of its short series.
    const struct { const char* what; Settings settings; float amplitude; bool jitterOnly; float jitter; } cases[] = {
        { "adc noise floor", Settings::adc, 0.0f, false, 0.001f },
        { "dac noise floor", Settings::dac, 0.0f, false, 0.005f },
        { "dac jitter on a sine", Settings::dac, 0.5f, true, 0.005f },
        { "dac wide jitter on a sine", Settings::dac, 0.5f, true, 0.4f },
    };

    struct Statistics
    {
        double rms, mean, lag1, channelCorrelation;
    };

    // Lag 1 and the correlation between the channels are divided by the left channel's energy, so
    // lag 1 is near 0 for white noise, and a right channel equal to the left gives a correlation
    // of 1.
    const auto measure = [] (const Stereo& deviation) {
        const auto& l = deviation.left;
        const auto& r = deviation.right;
        double sum = 0, squares = 0, lagged = 0, across = 0;

        for (size_t i = 0; i < l.size(); ++i)
        {
            sum += l[i];
            squares += (double) l[i] * l[i];
            lagged += i > 0 ? (double) l[i] * l[i - 1] : 0.0;
            across += (double) l[i] * r[i];
        }

        const auto n = (double) l.size();
        return Statistics { std::sqrt (squares / n), sum / n, lagged / squares, across / squares };
    };

    for (const auto& [passesName, passes] : availablePasses())
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << passesName << ", " << c.what);
        // Both stages get the same settings, and the steady one then loses its random parts: its
        // output is what gets subtracted below.
        ConverterStage stage (*passes), steady (*passes);

        for (auto* s : { &stage, &steady })
            apply (*s, c.settings);

        makeDeterministic (steady);

        stage.cutoffJitter = c.jitter;

        if (c.jitterOnly)
            stage.ditherAmount = stage.noiseAmount = 0.0f;

        auto ours = testSignal (96000, c.amplitude);
        auto transcribed = ours, withoutRandomness = ours;
        ScalarConverter (stage).process (transcribed, StandardUniform {});
        processIn (steady, withoutRandomness);
        processIn (stage, ours);

        // What the random parts add on top of the deterministic output.
        for (auto* signal : { &ours, &transcribed })
            for (int channel = 0; channel < 2; ++channel)
                for (size_t i = 0; i < withoutRandomness.left.size(); ++i)
                    signal->channel (channel)[i] -= withoutRandomness.channel (channel)[i];

        const auto expected = measure (transcribed);
        const auto actual = measure (ours);
        ASSERT_GT (expected.rms, 0.0);
        // Each stage seeds itself anew, so the bands are about six standard deviations of the run-to-run
        // spread; sharing one stream between the channels would show as a correlation near 1.
        EXPECT_NEAR (actual.rms / expected.rms, 1.0, 0.05);
        EXPECT_NEAR (actual.mean, expected.mean, 0.04 * expected.rms);
        EXPECT_NEAR (actual.lag1, expected.lag1, 0.03);
        EXPECT_NEAR (actual.channelCorrelation, 0.0, 0.08);
    }
}

// With the low-passes wide open and no soft clip, silence comes out on the quantiser's grid, and how often
// each level occurs is the law of triangular dither plus uniform noise, rounded.
TEST (ConverterStage, QuantiserLevelsAtSilenceFollowTheDitherAndNoiseLaw)
{
    for (const auto& [passesName, passes] : availablePasses())
    {
    SCOPED_TRACE (passesName);
    ConverterStage stage (*passes);
    stage.prepareAsAdc (sampleRate);
    stage.highPassOn = false;
    // Jitter would recompute the pole from the cutoff, so it has to be off for the pole set below
    // to count. With that pole at 0 both low-passes hand their input straight on.
    stage.cutoffJitter = 0.0f;
    stage.cutoff = 1.0e6f;
    stage.pole = 0.0f;
    stage.drive = 0.0f;

    constexpr int numSamples = 200000;
    Stereo silence (numSamples);
    processIn (stage, silence);

    // Level k of five: dither of one step (triangular on [-1, 1]) plus noise of two steps (uniform on
    // [-1, 1]), rounded. P (sum <= v) is the triangle's density against the uniform's distribution.
    const auto probabilityAtMost = [] (double v) {
        constexpr int points = 20000;
        double sum = 0.0;

        for (int i = 0; i < points; ++i)
        {
            // Midpoint rule: the triangle's density times the uniform's share below v - t, summed
            // over 20000 slices of width 0.0001.
            const auto t = -1.0 + (i + 0.5) * 2.0 / points;
            sum += (1.0 - std::fabs (t)) * std::clamp ((v - t + 1.0) / 2.0, 0.0, 1.0) * 2.0 / points;
        }

        return sum;
    };
    // The five probabilities come out as about 0.0104, 0.25, 0.4792, 0.25 and 0.0104. Among 400000
    // samples even the rarest level is thus expected about 4167 times, enough for a chi-square
    // test.
    std::array<double, 5> expected {};

    for (int level = -2; level <= 2; ++level)
        expected[(size_t) (level + 2)] = probabilityAtMost (level + 0.5) - probabilityAtMost (level - 0.5);

    std::array<double, 5> counts {};
    const auto levelOutput = [] (int level) { return std::tanh ((float) level * step) / std::tanh (1.0f) * 0.9f; };

    for (const auto* channel : { &silence.left, &silence.right })
    {
        for (const auto x : *channel)
        {
            // For small levels the clip is nearly linear, so dividing by the output of level 1 and
            // rounding recovers the level. The assertions then confirm its range before it is used
            // as an index, and that the sample lies on the grid.
            const auto level = (int) std::lround (x / levelOutput (1));
            ASSERT_LE (std::abs (level), 2);
            ASSERT_NEAR (x, levelOutput (level), 1.0e-6f);
            counts[(size_t) (level + 2)] += 1.0;
        }
    }

    double chiSquare = 0.0;

    for (size_t k = 0; k < counts.size(); ++k)
    {
        const auto want = expected[k] * 2.0 * numSamples;
        chiSquare += (counts[k] - want) * (counts[k] - want) / want;
    }

    // Four degrees of freedom: 18.5 is the 0.1 % point.
    EXPECT_LT (chiSquare, 18.5);
    }
}

TEST (ConverterStage, FullScaleIsClampedAndTheOutputNeverExceedsPointNine)
{
    for (const auto amplitude : { 1.0f, 4.0f, 1000.0f })
    {
        ConverterStage stage;
        stage.prepareAsDac (sampleRate);
        Stereo signal (9600);

        for (int i = 0; i < signal.size(); ++i)
            signal.left[(size_t) i] = signal.right[(size_t) i]
                = amplitude * std::sin (twoPi * 100.0f * (float) i / (float) sampleRate);

        processIn (stage, signal);

        // Unclamped, an input of 4 would reach tanh (4.4) / tanh (1.1) * 0.9 = 1.12.
        const auto peak = peakOf (signal);
        EXPECT_LE (peak, 0.9f + 1.0e-6f) << amplitude;
        // The 100 Hz sine lies between the high-pass and low-pass cutoffs, so even at amplitude 1
        // the peak comes close to the ceiling.
        EXPECT_GT (peak, 0.85f) << amplitude;
    }
}

TEST (ConverterStage, WithoutJitterDitherAndNoiseSilenceStaysSilent)
{
    ConverterStage stage;
    stage.prepare (sampleRate);
    makeDeterministic (stage);
    stage.highPassOn = false; // its tail would ring on past the sine

    auto signal = testSignal (4800, 0.5f);
    processIn (stage, signal);
    Stereo silence (1024);
    processIn (stage, silence);
    // Once the first low-pass has fallen below half a step the quantiser gives 0. The second then
    // shrinks by its pole of about 0.14 per sample, which underflows to exactly 0 well within 512
    // samples.
    EXPECT_EQ (peakOf (silence, 512), 0.0f);
}

TEST (ConverterStage, TwoStagesProduceDifferentNoise)
{
    ConverterStage first, second;
    first.prepareAsAdc (sampleRate);
    second.prepareAsAdc (sampleRate);
    Stereo a (4096), b (4096);
    processIn (first, a, 1);
    processIn (second, b, 1);

    int equalSamples = 0;

    for (size_t i = 0; i < a.left.size(); ++i)
        equalSamples += a.left[i] == b.left[i] ? 1 : 0;

    // Quantised noise can coincide by chance, so some equal samples are allowed; equal random
    // streams would make the 4096 samples match throughout.
    EXPECT_LT (equalSamples, a.size() / 2);
}

TEST (ConverterStage, AResetStageRepeatsItsFirstOutputNoiseIncluded)
{
    // Renders of the same input, one after a host's reset, must null against each other.
    ConverterStage stage;
    stage.prepareAsAdc (sampleRate);
    auto first = testSignal (2000, 0.5f);
    processIn (stage, first);

    stage.reset();
    auto second = testSignal (2000, 0.5f);
    processIn (stage, second);
    EXPECT_TRUE (first == second);
}

TEST (ConverterStage, ConstantInputDecaysThroughTheHighPass)
{
    ConverterStage stage;
    stage.prepare (sampleRate);
    makeDeterministic (stage);
    Stereo signal (48000, 0.5f);
    processIn (stage, signal);

    // The high-pass lets the initial jump through and then settles towards 0, its gain at constant
    // input. Half a second later what is left is under one step.
    EXPECT_GT (*std::max_element (signal.left.begin(), signal.left.begin() + 100), 0.3f);
    EXPECT_LT (peakOf (signal, 24000), step);
}

TEST (ConverterStage, ProcessesOnlyTheChannelsItIsGiven)
{
    ConverterStage stage;
    stage.prepareAsAdc (sampleRate);

    Stereo signal (512, 0.25f);
    processIn (stage, signal, 1);
    EXPECT_NE (signal.left, std::vector<float> (512, 0.25f));
    EXPECT_EQ (signal.right, std::vector<float> (512, 0.25f));

    // A stage set to one channel leaves the second alone however many it is given.
    stage.numChannels = 1;
    processIn (stage, signal, 2);
    EXPECT_EQ (signal.right, std::vector<float> (512, 0.25f));
}

TEST (ConverterStage, AMonoBlockLeavesTheSecondChannelsFiltersAlone)
{
    ConverterStage monoFirst, stereoOnly;

    for (auto* stage : { &monoFirst, &stereoOnly })
    {
        stage->prepareAsDac (sampleRate);
        makeDeterministic (*stage);
    }

    auto mono = testSignal (700, 0.8f);
    processIn (monoFirst, mono, 1);

    // The one channel comes out as the first of a stereo block.
    auto stereo = testSignal (700, 0.8f);
    processIn (stereoOnly, stereo);
    // Reset clears this stage's filters after the stereo run, so its right channel starts from
    // zero, as does the one in monoFirst, which has not been fed so far.
    stereoOnly.reset();
    EXPECT_EQ (mono.left, stereo.left);

    auto a = testSignal (700, 0.5f);
    auto b = a;
    processIn (monoFirst, a);
    processIn (stereoOnly, b);
    EXPECT_EQ (a.right, b.right);
    EXPECT_NE (a.left, b.left);
}

TEST (ConverterStage, FilterStatesSurvivePrepare)
{
    ConverterStage continuous, reprepared;

    for (auto* stage : { &continuous, &reprepared })
    {
        stage->prepare (sampleRate);
        makeDeterministic (*stage);
    }

    Stereo firstHalf (256, 0.5f), copy (256, 0.5f);
    processIn (continuous, firstHalf);
    processIn (reprepared, copy);

    reprepared.prepare (sampleRate);
    makeDeterministic (reprepared);

    // With the high-pass still settling after 256 samples of a constant, cleared states would
    // start the transient over and show as a difference in the second signal.
    Stereo a (256, 0.5f), b (256, 0.5f);
    processIn (continuous, a);
    processIn (reprepared, b);

    EXPECT_TRUE (a == b);
}
} // namespace
} // namespace halcyra
