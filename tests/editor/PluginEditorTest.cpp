/*
 * Opens real editors and checks what outlives or is shared beyond a single window: the size stored
 * in the processor's state, the undo history behind the Ctrl+Z keys, and the default look-and-feel
 * with its typeface. Editors are held in locals, so closing them at the end of a scope is part of
 * each test. The look-and-feel checks need a start with no editor alive, since the default is
 * process-wide.
 */
#include "EditorTestSupport.h"
#include "editor/EditorLnf.h"
#include "editor/SharedLnf.h"

namespace
{
using namespace editor_test;

// Goes by the dynamic type of the current default, so it holds whichever editor installed it.
bool editorLnfIsDefault()
{
    return dynamic_cast<EditorLnf*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
}

using PluginEditorTest = EditorFixture;

TEST_F (PluginEditorTest, FreshProcessorOpensAtDesignSizeAndStoresIt)
{
    // Looking up a missing child gives an invalid tree and adds nothing, so the child found
    // further down must come from opening the editor.
    EXPECT_FALSE (processor.parameters.state.getChildWithName ("editor").isValid());

    const auto editor = openEditor();
    EXPECT_EQ (editor->getWidth(), 640);
    EXPECT_EQ (editor->getHeight(), 280);

    const auto stored = processor.parameters.state.getChildWithName ("editor");
    EXPECT_EQ ((int) stored.getProperty ("width"), 640);
    EXPECT_EQ ((int) stored.getProperty ("height"), 280);
}

TEST_F (PluginEditorTest, StoredSizeIsValidatedOneDimensionAtATime)
{
    struct Case { int storedWidth, storedHeight, width, height; };
    // A value outside its range falls back to the design value for that dimension alone: 1281 is
    // one above the maximum and becomes 640, while the 560 beside it stays. 319 and 139 are each
    // one below the minimum, so both fall back.
    const Case cases[] {
        { 1281, 560,  640, 560 },
        { 320,  140,  320, 140 },
        { 319,  139,  640, 280 },
        { 1280, 561, 1280, 280 },
        { 800,  200,  800, 200 },  // off the aspect ratio, but each value in range: applied as it is
        { 0,    0,    640, 280 },  // what a state without the trailing size restores
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.storedWidth) + " x " + juce::String (c.storedHeight));
        processor.setEditorSize (c.storedWidth, c.storedHeight);
        const auto editor = openEditor();
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        // Opening also writes the corrected size back: after 1281 x 560 went in, the processor
        // reports 640 x 560.
        EXPECT_EQ (processor.getEditorSize(), juce::Point<int> (c.width, c.height));
    }
}

TEST_F (PluginEditorTest, ResizesWithinHalfToDoubleAtAFixedAspectAndStoresEverySize)
{
    const auto editor = openEditor();
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 640.0 / 280.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 320);
    EXPECT_EQ (constrainer->getMinimumHeight(), 140);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1280);
    EXPECT_EQ (constrainer->getMaximumHeight(), 560);
    EXPECT_TRUE (editor->isResizable());

    editor->setSize (960, 420);
    EXPECT_EQ (processor.getEditorSize(), juce::Point<int> (960, 420));
    EXPECT_EQ (editor->getChildComponent (0)->getBounds(), editor->getLocalBounds());  // the content

    // Both sides exceed their maximum, and the clamped pair 1280 x 560 already has the 640 : 280
    // ratio, so the aspect rule changes nothing more.
    editor->setBoundsConstrained ({ 0, 0, 2000, 2000 });
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1280, 560));
}

TEST_F (PluginEditorTest, CornerResizerIsTheStyledEighteenPixelHandle)
{
    const auto editor = openEditor();
    juce::ResizableCornerComponent* corner = nullptr;

    for (auto* child : editor->getChildren())
        if (auto* c = dynamic_cast<juce::ResizableCornerComponent*> (child))
            corner = c;

    ASSERT_NE (corner, nullptr);
    // Flush with the bottom right corner: 640 - 18 = 622 and 280 - 18 = 262.
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (622, 262, 18, 18));
    // The content component fills the whole editor, so the handle has to stay above it to be seen
    // and grabbed.
    EXPECT_TRUE (corner->isAlwaysOnTop());

    // Not hovered: the dark resizer colour on the diagonals, the background elsewhere.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_TRUE (isNear (image.getPixelAt (622 + 9, 262 + 9), juce::Colour (0xff353535), 2));
    EXPECT_EQ (image.getPixelAt (622 + 2, 262 + 2), juce::Colour (0xff141414));
}

TEST_F (PluginEditorTest, CtrlZUndoesAndCtrlShiftZRedoesWhetherOrNotThereIsAnything)
{
    const auto editor = openEditor();
    const auto ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier;
    const juce::KeyPress undoKey ('z', ctrl, 0);
    const juce::KeyPress redoKey ('Z', ctrl | shift, 0);

    // Taken in either letter case (platforms differ in which they deliver), and only with Ctrl.
    struct Case { int keyCode, modifiers; bool used; };
    const Case cases[] { { 'Z', ctrl, true }, { 'z', ctrl, true }, { 'Z', ctrl | shift, true },
                         { 'z', ctrl | shift, true }, { 'Z', 0, false }, { 'z', shift, false },
                         { 'Y', ctrl, false }, { 'y', ctrl, false } };

    // With an empty history, a true result below shows that the key is consumed even when there is
    // nothing to undo or redo.
    EXPECT_FALSE (processor.undoManager.canUndo());
    for (const auto& c : cases)
        EXPECT_EQ (editor->keyPressed (juce::KeyPress (c.keyCode, c.modifiers, 0)), c.used)
            << (char) c.keyCode << " with modifiers " << c.modifiers;

    auto& mix = findChild<juce::Component> (*editor, "mix");
    const auto before = value ("mix");
    drag (mix, { 40.0f, 50.0f }, { 0.0f, -30.0f });
    // Without this the change might still be waiting for the tree's timer, and the undo key would
    // find nothing to undo.
    recordParameterChanges (processor.parameters);
    const auto after = value ("mix");
    ASSERT_NE (before, after);

    // The whole drag is a single step.
    EXPECT_TRUE (editor->keyPressed (undoKey));
    EXPECT_FLOAT_EQ (value ("mix"), before);
    // An empty history after one undo is what proves that the drag's 10-pixel moves were not
    // recorded as separate steps.
    EXPECT_FALSE (processor.undoManager.canUndo());

    EXPECT_TRUE (editor->keyPressed (redoKey));
    EXPECT_FLOAT_EQ (value ("mix"), after);
}

TEST_F (PluginEditorTest, EditorsShareOneLookAndFeelWhileAnyIsOpen)
{
    EXPECT_FALSE (editorLnfIsDefault());

    auto first = openEditor();
    // Kept for comparing addresses only; the object is gone once the last editor closes.
    auto* shared = &juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_TRUE (editorLnfIsDefault());

    // A second processor shows that the sharing spans plug-in instances. It is declared before its
    // editor and so outlives it.
    PluginProcessor otherProcessor;
    auto second = std::unique_ptr<juce::AudioProcessorEditor> (otherProcessor.createEditor());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
    EXPECT_EQ (&second->getLookAndFeel(), shared);

    // Closing the editor that installed the look-and-feel must not remove it while the second one
    // still draws with it.
    first.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);

    second.reset();
    EXPECT_FALSE (editorLnfIsDefault());
    // Constructing a SharedResourcePointer here would create the object anew, so the check uses
    // the call that only looks.
    EXPECT_FALSE (juce::SharedResourcePointer<SharedLnf>::getSharedObjectWithoutCreating().has_value());

    const auto reopened = openEditor();
    EXPECT_TRUE (editorLnfIsDefault());
}

TEST_F (PluginEditorTest, DefaultFaceIsTheEmbeddedTypeface)
{
   #if ! HALCYRA_HAS_EMBEDDED_FONT
    GTEST_SKIP() << "built without the embedded typeface";
   #endif

    // Whichever file the build embedded (League Spartan unless HALCYRA_FONT_FILE names another),
    // it must load and replace the framework's own face.
    const auto embedded = EditorLnf::createEmbeddedTypeface();
    ASSERT_NE (embedded, nullptr) << "the embedded font file cannot be read";
    // The framework's own face serves as the counter-check: if both names were equal, the
    // comparisons in the loop could pass without the embedded face being in use.
    const auto fallback = juce::LookAndFeel_V4().getTypefaceForFont (juce::FontOptions (14.0f));
    ASSERT_NE (fallback, nullptr);
    EXPECT_NE (embedded->getName(), fallback->getName());

    // Held to the end of the test, because the default look-and-feel is the editor's only while an
    // editor is open.
    const auto editor = openEditor();

    // Bold must resolve to the embedded face too, not to a bold face of the framework.
    for (const auto style : { juce::Font::plain, juce::Font::bold })
    {
        const auto typeface = juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (juce::FontOptions (14.0f, style));
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), embedded->getName()) << "style " << style;
    }
}

TEST_F (PluginEditorTest, EmbeddedFaceSizesAlikeUnderPortableAndLinuxMetrics)
{
   #if ! HALCYRA_HAS_EMBEDDED_FONT
    GTEST_SKIP() << "built without the embedded typeface";
   #endif

    // The editor's texts use portable metrics so they size alike on every platform; their heights were
    // chosen with the legacy metrics Linux reads from the face's hhea table. Another face whose hhea and
    // typo extents differ would change the Linux editor's text sizes.
    const auto embedded = EditorLnf::createEmbeddedTypeface();
    ASSERT_NE (embedded, nullptr);
    const auto portable = embedded->getMetrics (juce::TypefaceMetricsKind::portable);
    const auto linuxLegacy = embedded->getMetrics (juce::TypefaceMetricsKind::legacy);
    // The ascent places the baseline and heightToPoints turns a font height into a point size, so
    // both must match exactly for text to keep its size and position.
    EXPECT_EQ (portable.ascent, linuxLegacy.ascent);
    EXPECT_EQ (portable.heightToPoints, linuxLegacy.heightToPoints);
}

// Run in the sanitizer build, the leak checker sees anything a window leaves behind.
TEST_F (PluginEditorTest, OpeningAndClosingAHundredTimesLeavesNothingBehind)
{
    // Each pass destroys its editor before the next opens, so the shared look-and-feel is also
    // created and released a hundred times.
    for (int i = 0; i < 100; ++i)
    {
        const auto editor = openEditor();
        ASSERT_TRUE (editorLnfIsDefault());
    }

    EXPECT_FALSE (editorLnfIsDefault());
    // Every opening reads the size the one before it stored, so any drift would have added up by
    // now.
    EXPECT_EQ (processor.getEditorSize(), juce::Point<int> (640, 280));
}
}
