#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The value text of a dial or box, which doubles as its inline number editor. The editor opens holding
    only `pendingText` (the key that opened it) and accepts up to five characters of a signed decimal. */
class ValueTextBox final : public juce::Label
{
public:
    ValueTextBox() = default;

    juce::String pendingText;

protected:
    juce::TextEditor* createEditorComponent() override;
    void editorShown (juce::TextEditor* textEditor) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueTextBox)
};
