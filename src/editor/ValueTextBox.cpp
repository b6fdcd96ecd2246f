#include "editor/ValueTextBox.h"
#include "editor/EditorPalette.h"

juce::TextEditor* ValueTextBox::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();
    editor->setJustification (juce::Justification::centred);
    editor->setColour (juce::TextEditor::backgroundColourId, EditorPalette::transparentWhite);
    editor->setColour (juce::CaretComponent::caretColourId, EditorPalette::caret);
    editor->setInputRestrictions (5, "-0123456789.");
    editor->setIndents (4, 1);

    // Typing happens over the control the pointer rests on; keep the pointer out of the way.
    editor->onTextChange = [] { juce::Desktop::getInstance().getMainMouseSource().hideCursor(); };
    return editor;
}

void ValueTextBox::editorShown (juce::TextEditor* editor)
{
    editor->clear();
    editor->setText (pendingText, true);
}
