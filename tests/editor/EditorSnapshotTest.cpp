#include "EditorTestSupport.h"

namespace
{
using namespace editor_test;

/** Renders the whole editor at the given size into a PNG in the build folder and returns the image. */
juce::Image renderEditor (PluginProcessor& processor, int width, int height)
{
    processor.setEditorSize (width, height);
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());

    const auto file = juce::File (HALCYRA_EDITOR_SNAPSHOT_DIR)
                          .getChildFile ("editor-" + juce::String (width) + "x" + juce::String (height) + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    EXPECT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    return image;
}

using EditorSnapshot = EditorFixture;

TEST_F (EditorSnapshot, RendersTheWholeEditorAtHalfDesignAndDoubleSize)
{
    for (const auto scale : { 0.5f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto width = (int) (640.0f * scale), height = (int) (280.0f * scale);
        const auto image = renderEditor (processor, width, height);
        ASSERT_EQ (image.getWidth(), width);
        ASSERT_EQ (image.getHeight(), height);

        const auto at = [&] (float x, float y) { return image.getPixelAt ((int) (x * scale), (int) (y * scale)); };

        // Background away from every control.
        EXPECT_EQ (at (5.0f, 140.0f), juce::Colour (0xff141414));
        EXPECT_EQ (at (320.0f, 140.0f), juce::Colour (0xff141414));

        // The mix dial stands at its default 50 %: the value arc passes 9 o'clock, the track 3 o'clock.
        // Centre (70, 79.5), arc radius 22.275, stroke 2.475.
        EXPECT_TRUE (isNear (at (70.0f - 22.275f, 79.5f), juce::Colour (0xff6dd4ff))) << at (47.7f, 79.5f).toString();
        EXPECT_TRUE (isNear (at (70.0f + 22.275f, 79.5f), juce::Colour (0xfff5e6c8))) << at (92.3f, 79.5f).toString();
    }
}
}
