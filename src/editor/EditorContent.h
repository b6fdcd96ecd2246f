#pragma once
#include "editor/Box.h"
#include "editor/Dial.h"
#include "editor/GainIndicator.h"
#include "editor/LowCutButton.h"
#include "editor/RT60Label.h"

class PluginProcessor;

/** Everything inside the editor window: the controls, laid out on a 640 x 280 design canvas and scaled
    to the current size. Each control carries its parameter ID as component ID. */
class EditorContent final : public juce::Component
{
public:
    EditorContent (juce::AudioProcessorValueTreeState& parameters,
                   juce::UndoManager* undoManager,
                   PluginProcessor& processor);

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    static constexpr int designWidth = 640;
    static constexpr int designHeight = 280;

private:
    struct Placement
    {
        juce::Component& control;
        juce::Rectangle<float> design;
    };

    std::vector<Placement> getPlacements();

    PluginProcessor* processor;
    GainIndicator inputIndicator;
    GainIndicator outputIndicator;
    RT60Label rt60Label;
    LowCutButton lowCutButton;
    Dial lowCutDial, feedbackDial, inGainDial, modRateDial, dampDial, earlyShapeDial,
         mixDial, preDelayDial, sizeDial, brightnessDial, highCutDial, modAmountDial;
    Box himidLevelBox, inputLevelBox, outputLevelBox, bassMultBox, himidQBox;
    Dial xoverDial;
    juce::Label versionLabel;
    juce::HyperlinkButton donationLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorContent)
};
