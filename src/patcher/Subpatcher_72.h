#pragma once

#include "Subpatcher.h"

namespace halcyra
{

/** "Full_Mix~": the equal-power dry/wet mix at the end of the chain.

    Five inputs: dry left, dry right, wet left, wet right and the mix control (0 dry .. 1 wet, limited to
    that range) per sample. Mix 0 gives exactly the dry signal, 1 exactly the wet one, 0.5 both at
    0.70710678. It has no controls of its own: the parent glides the mix.
*/
class Subpatcher_72 final : public Subpatcher
{
public:
    Subpatcher_72();

    /// The weights of the dry and the wet signal at one mix setting.
    struct Gains
    {
        double dry;
        double wet;
    };

    /** The equal-power weights at mix (limited to [0, 1]), exactly 0 for the silent side at either end.
        The weights of the last mix asked for are kept, so a resting mix costs no cosine.
    */
    Gains gainsAt (double mix) noexcept
    {
        if (! (mix == gainsMix))
        {
            gainsMix = mix;
            gains = equalPowerGains (mix);
        }
        return gains;
    }

    /// Nothing to restore: the mix holds no state.
    void initialize() noexcept {}

    void prepareToProcess (double newSampleRate, std::size_t newMaxBlockSize, bool force);

    /** Mixes inputs[0..4] into outputs[0..1]; an output may be the same memory as an input. A caller that
        holds the mix for a block may instead mix with gainsAt between beginBlock and endBlock, as
        left = dry * dryLeft + wet * wetLeft (and so on the right), with the same bits.
    */
    void process (const SampleValue* const* inputs, std::size_t numInputs,
                  SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) noexcept;

    /// Knows no objects: every number message is ignored.
    void onNumberMessage (MessageTag, MessageTag, MillisecondTime, double) noexcept {}

private:
    static Gains equalPowerGains (double mix) noexcept;

    // the weights of the last mix asked for (none yet: NaN equals nothing)
    double gainsMix;
    Gains gains {};
};

} // namespace halcyra
