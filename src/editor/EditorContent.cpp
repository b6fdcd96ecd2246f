#include "editor/EditorContent.h"
#include "editor/EditorFonts.h"
#include "editor/EditorPalette.h"
#include "plugin/HostParameter.h"
#include "plugin/PluginProcessor.h"

namespace param = halcyra::param;

EditorContent::EditorContent (juce::AudioProcessorValueTreeState& parameters,
                              juce::UndoManager* undoManager,
                              PluginProcessor& processorToShow)
    : processor (&processorToShow),
      inputIndicator ([this] { return processor->getInputLevel(); }),
      outputIndicator ([this] { return processor->getOutputLevel(); }),
      rt60Label ([this] { return processor->getRt60(); }),
      lowCutButton (hostParameter (parameters, param::lowcut), undoManager),
      lowCutDial (hostParameter (parameters, param::low_cut), undoManager),
      feedbackDial (hostParameter (parameters, param::r_Feedback), undoManager),
      inGainDial (hostParameter (parameters, param::r_InGain), undoManager),
      modRateDial (hostParameter (parameters, param::lfo1_rate), undoManager),
      dampDial (hostParameter (parameters, param::r_Damp), undoManager),
      earlyShapeDial (hostParameter (parameters, param::apf_g), undoManager),
      mixDial (hostParameter (parameters, param::mix), undoManager),
      preDelayDial (hostParameter (parameters, param::pre_del), undoManager),
      sizeDial (hostParameter (parameters, param::Size), undoManager),
      brightnessDial (hostParameter (parameters, param::himidfq), undoManager),
      highCutDial (hostParameter (parameters, param::high_cut), undoManager),
      modAmountDial (hostParameter (parameters, param::lfo1_bw), undoManager),
      himidLevelBox (hostParameter (parameters, param::himid_lev), undoManager),
      inputLevelBox (hostParameter (parameters, param::preq_level), undoManager),
      outputLevelBox (hostParameter (parameters, param::post_level), undoManager),
      bassMultBox (hostParameter (parameters, param::bass_mult), undoManager),
      himidQBox (hostParameter (parameters, param::himid_qf), undoManager),
      xoverDial (hostParameter (parameters, param::xover), undoManager),
      donationLink ("donate to support development", juce::URL (HALCYRA_DONATION_URL))
{
    inputIndicator.setComponentID ("inputLevel");
    outputIndicator.setComponentID ("outputLevel");
    rt60Label.setComponentID ("rt60");

    versionLabel.setComponentID ("version");
    versionLabel.setText (" v" HALCYRA_VERSION_STRING, juce::dontSendNotification);
    versionLabel.setFont (EditorFonts::portable (14.0f, true));
    versionLabel.setColour (juce::Label::textColourId, EditorPalette::versionText);

    donationLink.setComponentID ("donate");
    donationLink.setColour (juce::HyperlinkButton::textColourId, EditorPalette::linkText);
    // The framework's link font, narrowed: the embedded face runs wider than the one the box was sized for,
    // and the button cuts text that does not fit instead of narrowing it.
    donationLink.setFont (juce::Font (juce::FontOptions (14.0f, juce::Font::underlined)).withHorizontalScale (0.8f),
                          true);

    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    // The input gain dial has no place on the canvas: focused, it would take arrows and digits for an
    // audible parameter nobody can see.
    inGainDial.setWantsKeyboardFocus (false);

    // Controls whose Shift+arrow step is a whole unit; all others keep the fine 0.1.
    for (auto* control : std::initializer_list<ParameterControl*> {
             &mixDial, &preDelayDial, &feedbackDial, &sizeDial, &earlyShapeDial, &dampDial, &brightnessDial,
             &highCutDial, &lowCutDial, &inputLevelBox, &outputLevelBox, &himidLevelBox })
        control->fineStep = 1.0f;

    // Back to front. The lamps lie under the level boxes, which paint no background, so the lamps show
    // through while the boxes take the mouse.
    for (auto* child : std::initializer_list<juce::Component*> {
             &inputIndicator, &outputIndicator, &rt60Label, &lowCutDial, &outputLevelBox, &inputLevelBox,
             &feedbackDial, &inGainDial, &modRateDial, &dampDial, &mixDial, &preDelayDial, &sizeDial,
             &himidLevelBox, &brightnessDial, &highCutDial, &modAmountDial, &versionLabel, &donationLink,
             &xoverDial, &himidQBox, &earlyShapeDial, &bassMultBox, &lowCutButton })
        addAndMakeVisible (child);
}

bool EditorContent::keyPressed (const juce::KeyPress& key)
{
    // Tab from the content itself lands on the first dial; among the controls, focus traversal handles it.
    if (key.getKeyCode() == juce::KeyPress::tabKey && hasKeyboardFocus (false))
    {
        mixDial.grabKeyboardFocus();
        return true;
    }

    return false;
}

void EditorContent::resized()
{
    const auto sx = (float) getWidth() / (float) designWidth;
    const auto sy = (float) getHeight() / (float) designHeight;

    // The r_InGain dial has no place: it stays zero-sized and out of the focus order.
    for (const auto& [control, design] : getPlacements())
        control.setBounds ((int) (design.getX() * sx), (int) (design.getY() * sy),
                           (int) (design.getWidth() * sx), (int) (design.getHeight() * sy));
}

std::vector<EditorContent::Placement> EditorContent::getPlacements()
{
    return {
        { mixDial,         {  30.0f,  30.0f,  80.0f, 95.0f } },
        { preDelayDial,    { 130.0f,  30.0f,  80.0f, 95.0f } },
        { feedbackDial,    { 230.0f,  30.0f,  80.0f, 95.0f } },
        { sizeDial,        { 330.0f,  30.0f,  80.0f, 95.0f } },
        { modRateDial,     { 430.0f,  30.0f,  80.0f, 95.0f } },
        { modAmountDial,   { 530.0f,  30.0f,  80.0f, 95.0f } },
        { earlyShapeDial,  {  30.0f, 155.0f,  80.0f, 95.0f } },
        { dampDial,        { 130.0f, 155.0f,  80.0f, 95.0f } },
        { xoverDial,       { 230.0f, 155.0f,  80.0f, 95.0f } },
        { brightnessDial,  { 330.0f, 155.0f,  80.0f, 95.0f } },
        { highCutDial,     { 430.0f, 155.0f,  80.0f, 95.0f } },
        { lowCutDial,      { 530.0f, 155.0f,  80.0f, 95.0f } },
        { inputLevelBox,   {  30.0f,   3.0f,  80.0f, 25.0f } },
        { outputLevelBox,  { 130.0f,   3.0f,  80.0f, 25.0f } },
        { lowCutButton,    { 430.0f,   3.0f, 142.0f, 20.0f } },
        { rt60Label,       { 256.0f,   3.0f, 142.0f, 20.0f } },
        { himidQBox,       { 330.0f, 252.0f,  39.0f, 25.0f } },
        { himidLevelBox,   { 371.0f, 252.0f,  39.0f, 25.0f } },
        { bassMultBox,     { 230.0f, 252.0f,  80.0f, 25.0f } },
        { inputIndicator,  {  35.0f,  11.0f,  10.0f, 10.0f } },
        { outputIndicator, { 135.0f,  11.0f,  10.0f, 10.0f } },
        { donationLink,    { 433.0f, 258.0f, 142.0f, 17.0f } },
        { versionLabel,    { 587.0f, 258.0f,  45.0f, 17.0f } },
    };
}
