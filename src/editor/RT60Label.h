#pragma once
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** Read-only readout of the reverb's decay time: "reverb time:" on the left, the value on the right
    ("2.35 sec", or "Infinity" in the accent colour above 500 s). Polls five times a second and repaints
    only when the text changes. */
class RT60Label final : public juce::Label,
                        private juce::Timer
{
public:
    /** Returns the current decay time in seconds; called on the message thread. */
    using Rt60Source = std::function<double()>;

    explicit RT60Label (Rt60Source rt60Source);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The text shown for a decay time in seconds. */
    static juce::String formatRt60 (double seconds);

    const juce::String& getValueText() const noexcept { return valueText; }

private:
    void timerCallback() override;

    float fontHeight = 14.0f;
    juce::String valueText;
    Rt60Source rt60;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RT60Label)
};
