#pragma once
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** A round lamp showing a signal level: grey below -60 dB, green through yellow up to about -18 dB, then
    yellow through red up to full scale. It polls its level source and repaints about 15 times a second;
    any smoothing is the source's. */
class GainIndicator final : public juce::Component,
                            private juce::Timer
{
public:
    /** Returns the current level as linear amplitude (1 is full scale); called on the message thread. */
    using LevelSource = std::function<float()>;

    explicit GainIndicator (LevelSource levelSource);

    void paint (juce::Graphics& g) override;

    /** The lamp colour for a linear level; NaN shows as red. */
    static juce::Colour colourForLevel (float level) noexcept;

private:
    void timerCallback() override;

    LevelSource level;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainIndicator)
};
