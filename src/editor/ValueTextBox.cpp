#include "editor/ValueTextBox.h"
#include "editor/EditorPalette.h"

juce::TextEditor* ValueTextBox::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    textEditor->setJustification (juce::Justification::centred);
    textEditor->setColour (juce::TextEditor::backgroundColourId, EditorPalette::transparentWhite);
    textEditor->setColour (juce::CaretComponent::caretColourId, EditorPalette::caret);
    textEditor->setInputRestrictions (5, "-0123456789.");
    textEditor->setIndents (4, 1);

    // Typing happens over the control the pointer rests on; keep the pointer out of the way.
    textEditor->onTextChange = [] { juce::Desktop::getInstance().getMainMouseSource().hideCursor(); };
    return textEditor;
}

void ValueTextBox::editorShown (juce::TextEditor* textEditor)
{
    textEditor->clear();
    textEditor->setText (pendingText, true);
}
