#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace halcyra::bench
{

/// Resident memory one prepared processor adds, at one sample rate.
struct MemoryFigure
{
    double sampleRate;
    double bytesPerInstance;
};

/** Prints the benchmark's results as a few short tables for people rather than programs: per block size
    and rate the cost per stereo sample and the real-time factor, medians when repetitions ran.

    The benchmarks it reads report five counters: "rate" (Hz), "frames" (per instance and iteration),
    "instances" (processors run per iteration), "converting" (1 with "ADC>DAC" on) and "ratio" (what one
    that compares costs within its own iterations found; 0 in the others).
*/
class BenchSummary final : public benchmark::BenchmarkReporter
{
public:
    explicit BenchSummary (std::vector<MemoryFigure> memoryFigures);

    bool ReportContext (const Context& context) override;
    void ReportRuns (const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Figure
    {
        double sampleRate;
        double frames;
        double instances;
        bool converting;
        double nanosecondsPerIteration;
        double ratio; ///< a benchmark's own "ratio" counter, 0 without one

        double nanosecondsPerSample() const { return nanosecondsPerIteration / (frames * instances); }
        /// Seconds of audio one instance renders per second of one core.
        double realTimeFactor() const { return 1.0e9 / (nanosecondsPerSample() * sampleRate); }
    };

    void printGrid (const std::string& title, const std::string& family, const std::string& relativeTo);
    const Figure* find (const std::string& family, double sampleRate, double frames, bool converting = false) const;
    /// The figure with `instances` at 48 kHz and 512 frames.
    const Figure* findInstances (const std::string& family, double instances) const;

    std::vector<MemoryFigure> memory;
    std::map<std::string, std::vector<Figure>> figures; ///< by benchmark function name
    bool usesMedians = false;
};

} // namespace halcyra::bench
