#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

/** On/off switch for the converter emulation: a low-cut curve icon coloured by state, captioned
    "ADC>DAC". A press or Return toggles the parameter as one undoable gesture. */
class LowCutButton final : public juce::Component
{
public:
    enum ColourIds
    {
        onColourId         = 0,
        offColourId        = 1,
        focusedOffColourId = 2 ///< off while focused: the off colour lightened towards white
    };

    LowCutButton (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override { repaint(); }  // focus changes the drawing
    void focusLost (FocusChangeType) override   { repaint(); }
    void resized() override;

    bool getIsOn() const noexcept { return isOn; }

    /** The icon outline as currently drawn, in local coordinates. */
    const juce::Path& getIcon() const noexcept { return icon; }

private:
    void parameterValueChanged (float newValue);
    void toggle();
    void fitIconToArea();

    bool isOn = false;
    float fontHeight = 14.0f;
    juce::Path icon;
    juce::Rectangle<float> iconArea;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LowCutButton)
};
