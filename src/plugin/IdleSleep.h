#pragma once

#include <atomic>
#include <cstdint>

/** Decides when a silent instance stops running its reverb and when it runs again.

    It falls asleep once every block for a whole hold time has had digital silence in, no parameter
    change, and (with the converter off) an output and a reverberated signal below silenceThreshold. The
    hold outlasts the longest path through the reverb, so nothing is left in flight, and every glide a
    change started, so the settings have come to rest. Asleep, a block of silent input is not rendered:
    its buffer keeps the silence, and the reverb only moves its modulation on by the skipped frames.
    What the reverb still holds at that point is far below silenceThreshold, so an instance that wakes
    plays on within 1e-9 of one that never slept.

    Never asleep with the converter on: its noise keeps the reverb's input from ever falling silent, and
    the reverberated hiss is a steady part of the sound (a reverb asleep under it would drop the noise
    floor by about 10 dB, audibly). Never asleep while the tail is infinite. Audio thread, except requestWake; allocation-free, lock-free.
*/
class IdleSleep final
{
public:
    /// −220 dBFS: the frozen residue of a tail this small moves nothing by more than 1e-9 when it wakes.
    static constexpr double silenceThreshold = 1.0e-11;
    /// Longer than the longest pre-delay and recirculation of the reverb.
    static constexpr double holdSeconds = 2.0;
    /// Long enough for the slowest glide of the reverb (a one-pole step of 5e-4 per sample) to come to rest
    /// on its target from anywhere in its range, at any sample rate.
    static constexpr std::int64_t settleSamples = std::int64_t { 1 } << 17;

    /// What one rendered block looked like.
    struct Block
    {
        int numSamples = 0;
        bool inputSilent = false;       ///< every input sample exactly 0
        bool converting = false;        ///< the converter stages ran around the reverb: never sleeps
        std::uint64_t changeCount = 0;  ///< parameter changes delivered to the reverb so far
        double outputPeak = 0.0;        ///< largest output magnitude
        double tailPeak = 0.0;          ///< largest magnitude of the reverberated signal, before the mix
        double tailSeconds = 0.0;       ///< the tail the processor reports; infinite never sleeps
    };

    /// Awake, with the hold starting afresh. Message thread, while no block runs.
    void prepare (double sampleRate) noexcept;
    /// The next block runs and the hold starts afresh: after a reset or a state load. Any thread.
    void requestWake() noexcept;

    /// Whether the coming block may go unrendered: asleep, with silent input and the converter off.
    bool maySkip (bool inputSilent, bool converting) const noexcept;
    /// After every rendered block: awake, and asleep again once the hold is complete.
    void blockRendered (const Block& block) noexcept;

    bool isAsleep() const noexcept { return asleep; }
    /// Off, it never falls asleep (and wakes at the next block).
    void setEnabled (bool shouldSleep) noexcept { enabled = shouldSleep; }

private:
    double sampleRate = 0.0;
    std::int64_t quietSamples = 0;
    std::uint64_t lastChangeCount = 0;
    bool asleep = false;
    bool enabled = true;
    std::atomic<bool> wakeRequested { false };
};
