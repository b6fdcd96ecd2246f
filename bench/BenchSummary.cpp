/*
 * Collects benchmark results as the library reports them and prints them at the end as tables and
 * one-line comparisons. ReportRuns reduces the accepted runs to figures grouped by benchmark
 * function name; nothing but the context lines is printed until Finalize. Finalize looks figures
 * up by rate, block size and converter setting, and leaves out a row or comparison whose figures
 * are absent, so a filtered run still gives a shorter summary. The lookups return pointers into
 * the stored vectors, which hold because no figure is added once Finalize has begun.
 */
#include "BenchSummary.h"

#include <cstdio>

namespace halcyra::bench
{
namespace
{
    // These two lists fix the rows of the grids and their order; a figure at another rate or block
    // size is stored but gets no row.
    const std::vector<double> sampleRates { 44100.0, 48000.0, 96000.0 };
    const std::vector<double> blockSizes { 32.0, 128.0, 512.0, 2048.0 };
    // The texts in Finalize spell out "48 kHz, 512 frames", so changing either reference constant
    // means changing those strings too.
    constexpr double referenceRate = 48000.0;
    constexpr double referenceBlock = 512.0;
} // namespace

BenchSummary::BenchSummary (std::vector<MemoryFigure> memoryFigures) : memory (std::move (memoryFigures)) {}

bool BenchSummary::ReportContext (const Context& context)
{
    std::fprintf (stdout, "Halcyra processor benchmark on %d CPUs at %.0f MHz; this takes about a minute.\n",
                  context.cpu_info.num_cpus, context.cpu_info.cycles_per_second / 1.0e6);

    if (context.cpu_info.scaling == benchmark::CPUInfo::ENABLED)
        std::fprintf (stdout, "CPU frequency scaling is on: figures may vary from run to run.\n");

    // Returning false would tell the library not to run the benchmarks.
    return true;
}

void BenchSummary::ReportRuns (const std::vector<Run>& runs)
{
    for (const auto& run : runs)
    {
        // With five repetitions the library reports five iteration runs plus aggregates such as
        // mean, median and stddev; only the median passes. Without repetitions there is no median,
        // and the single iteration run passes instead.
        const auto isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const auto isSingleRun = run.run_type == Run::RT_Iteration && run.repetitions <= 1;

        if (run.error_occurred || ! (isMedian || isSingleRun))
            continue;

        // Stays set once a median has been seen, and picks the wording of the heading in Finalize.
        usesMedians = usesMedians || isMedian;
        const auto counter = [&run] (const char* name) { return run.counters.at (name).value; };
        const auto ratio = run.counters.find ("ratio");
        // The adjusted time is per iteration in the run's own unit. Dividing by the multiplier
        // gives seconds: 2.5 ms / 1000 * 1e9 = 2,500,000 ns.
        const auto nanoseconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (run.time_unit) * 1.0e9;
        // The first four counters are required, since at() throws when a name is missing; "ratio"
        // is optional and falls back to 0.
        figures[run.run_name.function_name].push_back ({ counter ("rate"), counter ("frames"), counter ("instances"),
                                                         counter ("converting") != 0.0, nanoseconds,
                                                         ratio != run.counters.end() ? ratio->second.value : 0.0 });
    }
}

// Exact comparison of doubles works because rates and block sizes are whole numbers, which a
// double holds exactly. The instance count is not compared, so the earliest match wins if a family
// has several.
const BenchSummary::Figure* BenchSummary::find (const std::string& family, double sampleRate, double frames,
                                                bool converting) const
{
    if (const auto found = figures.find (family); found != figures.end())
        for (const auto& figure : found->second)
            if (figure.sampleRate == sampleRate && figure.frames == frames && figure.converting == converting)
                return &figure;

    return nullptr;
}

// Needed for a family measured at several instance counts, which find cannot tell apart.
const BenchSummary::Figure* BenchSummary::findInstances (const std::string& family, double instances) const
{
    if (const auto found = figures.find (family); found != figures.end())
        for (const auto& figure : found->second)
            if (figure.sampleRate == referenceRate && figure.frames == referenceBlock && figure.instances == instances)
                return &figure;

    return nullptr;
}

void BenchSummary::printGrid (const std::string& title, const std::string& family, const std::string& relativeTo)
{
    std::fprintf (stdout, "\n%s\n", title.c_str());
    std::fprintf (stdout, "  rate      block   ns per stereo sample   x real time   %% of one core%s\n",
                  relativeTo.empty() ? "" : "   share of processor");

    for (const auto rate : sampleRates)
        for (const auto block : blockSizes)
            if (const auto* figure = find (family, rate, block))
            {
                // For example, 1,024,000 ns for 512 frames of one instance is 2000 ns per sample;
                // at 48 kHz that is 1e9 / (2000 * 48000) = 10.4 x real time, or 9.60 % of a core.
                std::fprintf (stdout, "  %4.1f kHz  %5.0f   %20.1f   %11.0f   %12.2f %%", rate / 1000.0, block,
                              figure->nanosecondsPerSample(), figure->realTimeFactor(),
                              100.0 / figure->realTimeFactor());

                // A row without a counterpart in the reference family keeps its first columns and
                // leaves the share blank. 1500 ns against 2000 ns prints 75 %.
                if (const auto* reference = relativeTo.empty() ? nullptr : find (relativeTo, rate, block))
                    std::fprintf (stdout, "   %17.0f %%",
                                  100.0 * figure->nanosecondsPerSample() / reference->nanosecondsPerSample());

                std::fprintf (stdout, "\n");
            }
}

void BenchSummary::Finalize()
{
    std::fprintf (stdout, "\nFigures are %s; \"x real time\" is seconds of stereo audio one instance renders per "
                          "second of one core.\n",
                  usesMedians ? "medians of the repetitions" : "from single runs (add --benchmark_repetitions=5)");

    printGrid ("Full processor: PluginProcessor::processBlock on noise, default parameters", "BM_Processor", {});
    printGrid ("Reverb core alone: diffuser gen_02 and tank gen_01 in double precision", "BM_ReverbCore",
               "BM_Processor");

    // The converting argument defaults to false, so these are figures with "ADC>DAC" off. Template
    // arguments are part of the family name and must match to the character.
    const auto* single = find ("BM_Processor", referenceRate, referenceBlock);
    const auto* eight = find ("BM_EightInstances", referenceRate, referenceBlock);
    const auto* asleep = find ("BM_SilenceAfterTail<true>", referenceRate, referenceBlock);
    const auto* silence = find ("BM_SilenceAfterTail<false>", referenceRate, referenceBlock);

    if (single != nullptr && eight != nullptr)
        std::fprintf (stdout, "\n8 instances side by side (48 kHz, 512 frames): %.1f ns per stereo sample each, "
                              "%.0f x real time each, %.2f times the cost of one instance alone\n",
                      eight->nanosecondsPerSample(), eight->realTimeFactor(),
                      eight->nanosecondsPerSample() / single->nanosecondsPerSample());

    // Prints the benchmark's own ratio rather than dividing two stored times, so it does not need
    // the single-instance figure.
    if (const auto* paired = find ("BM_EightInstancesAgainstOne", referenceRate, referenceBlock); paired != nullptr)
        std::fprintf (stdout, "8 instances against 1 alone in alternating slices (48 kHz, 512 frames): %.2f times the cost "
                              "(median of the pairs' ratios)\n",
                      paired->ratio);

    const auto* coreAlone = find ("BM_ReverbCore", referenceRate, referenceBlock);
    if (const auto* cores = findInstances ("BM_ReverbCoresSideBySide", 8); coreAlone != nullptr && cores != nullptr)
        std::fprintf (stdout, "8 reverb cores side by side (48 kHz, 512 frames): %.1f ns per stereo sample each, "
                              "%.2f times the cost of one core alone\n",
                      cores->nanosecondsPerSample(), cores->nanosecondsPerSample() / coreAlone->nanosecondsPerSample());

    // Both figures come from the same family and differ only in the converting flag.
    if (const auto* converting = find ("BM_Processor", referenceRate, referenceBlock, true); single != nullptr && converting != nullptr)
        std::fprintf (stdout, "\"ADC>DAC\" on (48 kHz, 512 frames): %.1f ns per stereo sample, %.2f times the cost with it off\n",
                      converting->nanosecondsPerSample(), converting->nanosecondsPerSample() / single->nanosecondsPerSample());

    if (single != nullptr && silence != nullptr)
        std::fprintf (stdout, "Silence after the tail has died away, never sleeping (48 kHz, 512 frames): %.1f ns per stereo "
                              "sample, %.2f times the cost of noise (1 would mean no denormal slow-down)\n",
                      silence->nanosecondsPerSample(), silence->nanosecondsPerSample() / single->nanosecondsPerSample());

    if (single != nullptr && asleep != nullptr)
        std::fprintf (stdout, "Silence after the tail has died away, asleep (48 kHz, 512 frames): %.2f ns per stereo sample, "
                              "%.3f times the cost of noise\n",
                      asleep->nanosecondsPerSample(), asleep->nanosecondsPerSample() / single->nanosecondsPerSample());

    // These figures come from the constructor, so they print whichever benchmarks ran. MB means
    // 1,000,000 bytes, and 44100 Hz shows as 44 kHz.
    for (const auto& figure : memory)
        std::fprintf (stdout, "Memory per instance at %.0f kHz: %.2f MB resident after prepareToPlay\n",
                      figure.sampleRate / 1000.0, figure.bytesPerInstance / 1.0e6);
}

} // namespace halcyra::bench
