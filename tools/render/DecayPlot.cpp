/*
 * Renders decay curves into an image, working from the outside in: the time span is measured from
 * the curves, rounded up to whole grid steps, and then fixes the mapping from seconds and dB to
 * pixels that grid, labels and curves share. Everything is painted in order onto one graphics
 * context, so the curves cover the grid and later curves cover earlier ones. The legend is filled
 * in as each curve is drawn.
 */
#include "render/DecayPlot.h"

#include <cmath>

namespace halcyra::render
{
namespace
{
    constexpr double topDb = 0.0;
    // Sets the lower edge of the axis, the level at which curves are clamped, and the level that
    // decides how much time is shown.
    constexpr double bottomDb = -80.0;
    constexpr double dbStep = 10.0;

    /// The time at which the last of the curves drops below the bottom of the plot.
    double findEndSeconds (const std::vector<PlotCurve>& curves, double sampleRate)
    {
        // Starting at one sample keeps the span above zero even without curves, as findTimeStep
        // takes its logarithm.
        std::size_t end = 1;

        for (const auto& curve : curves)
        {
            // The pointer is followed unchecked here and when drawing, so each curve must refer to
            // a vector that lives through the call.
            const auto& levels = *curve.levelsDb;
            auto last = levels.size();

            // Searches from the end, so a curve that dips below the bottom and comes back is still
            // shown to its final crossing.
            while (last > 0 && levels[last - 1] < bottomDb)
                --last;

            end = std::max (end, std::min (levels.size(), last + 1));
        }

        return (double) end / sampleRate;
    }

    /// A step of 1, 2 or 5 times a power of ten giving four to ten grid lines over `span`.
    double findTimeStep (double span)
    {
        // The largest power of ten not above a quarter of the span. For 2.7 s that is 0.1; steps
        // of 0.1 and 0.2 would give 27 and 13.5 intervals, so 0.5 is chosen with 5.4.
        const auto magnitude = std::pow (10.0, std::floor (std::log10 (span / 4.0)));

        for (const auto multiple : { 1.0, 2.0, 5.0 })
            if (span / (multiple * magnitude) <= 10.0)
                return multiple * magnitude;

        return 10.0 * magnitude;
    }
} // namespace

juce::Image drawDecayPlot (const std::vector<PlotCurve>& curves, double sampleRate, const juce::String& title,
                           int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);

    const auto area = juce::Rectangle<int> (width, height).toFloat().withTrimmedLeft (70.0f).withTrimmedRight (20.0f)
                                                                    .withTrimmedTop (40.0f).withTrimmedBottom (55.0f);
    const auto timeStep = findTimeStep (findEndSeconds (curves, sampleRate));
    // Rounding up puts the right edge on a grid line: 2.7 s with a step of 0.5 becomes 3.0 s.
    const auto endSeconds = std::ceil (findEndSeconds (curves, sampleRate) / timeStep) * timeStep;
    const auto xFor = [&] (double seconds) { return area.getX() + (float) (seconds / endSeconds) * area.getWidth(); };
    // The clamp keeps levels such as the -300 dB of silence inside the frame. With an 80 dB range,
    // -40 dB lands halfway down.
    const auto yFor = [&] (double db)
    {
        return area.getY() + (float) ((topDb - juce::jlimit (bottomDb, topDb, db)) / (topDb - bottomDb)) * area.getHeight();
    };

    g.setFont (juce::FontOptions (14.0f));

    for (auto db = topDb; db >= bottomDb; db -= dbStep)
    {
        g.setColour (juce::Colours::lightgrey);
        g.drawHorizontalLine ((int) yFor (db), area.getX(), area.getRight());
        g.setColour (juce::Colours::black);
        g.drawText (juce::String ((int) db), juce::Rectangle<float> (area.getX() - 45.0f, yFor (db) - 8.0f, 40.0f, 16.0f),
                    juce::Justification::centredRight);
    }

    // The half step of slack keeps the last grid line when repeated addition leaves seconds
    // slightly above endSeconds.
    for (auto seconds = 0.0; seconds <= endSeconds + 0.5 * timeStep; seconds += timeStep)
    {
        g.setColour (juce::Colours::lightgrey);
        g.drawVerticalLine ((int) xFor (seconds), area.getY(), area.getBottom());
        g.setColour (juce::Colours::black);
        g.drawText (juce::String (seconds, timeStep < 1.0 ? 1 : 0),
                    juce::Rectangle<float> (xFor (seconds) - 30.0f, area.getBottom() + 4.0f, 60.0f, 16.0f),
                    juce::Justification::centredTop);
    }

    g.drawRect (area, 1.0f);
    g.drawText ("time (s)", juce::Rectangle<float> (area.getX(), (float) height - 30.0f, area.getWidth(), 20.0f),
                juce::Justification::centred);
    {
        // Restores the context at the closing brace; without it the title, legend and curves would
        // be drawn rotated too.
        const juce::Graphics::ScopedSaveState unrotated (g);
        // A quarter turn anticlockwise about a point near the left edge. The text box is centred
        // on that same point and is as wide as the plot is high, so the label ends up reading
        // upwards along the axis.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 18.0f, area.getCentreY()));
        g.drawText ("energy decay (dB)", juce::Rectangle<float> (18.0f - area.getHeight() / 2.0f,
                                                                area.getCentreY() - 10.0f, area.getHeight(), 20.0f),
                    juce::Justification::centred);
    }

    g.setFont (juce::FontOptions (16.0f, juce::Font::bold));
    g.drawText (title, juce::Rectangle<float> (area.getX(), 8.0f, area.getWidth(), 24.0f), juce::Justification::centred);
    g.setFont (juce::FontOptions (14.0f));

    auto legend = juce::Rectangle<float> (area.getRight() - 150.0f, area.getY() + 10.0f, 140.0f, 20.0f);

    for (const auto& curve : curves)
    {
        // One point per pixel column is enough for a curve that only falls.
        juce::Path path;
        const auto& levels = *curve.levelsDb;

        for (auto x = 0; x <= (int) area.getWidth(); ++x)
        {
            // Maps the pixel back to a sample. At the default width the plot is 810 pixels wide,
            // so with 3 s at 48 kHz column 405 reads sample 72000.
            const auto index = (std::size_t) ((double) x / area.getWidth() * endSeconds * sampleRate);
            const auto point = juce::Point<float> (area.getX() + (float) x,
                                                   yFor (index < levels.size() ? levels[index] : bottomDb));
            if (x == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        g.setColour (curve.colour);
        g.strokePath (path, juce::PathStrokeType (2.0f));
        g.fillRect (legend.withWidth (24.0f).withSizeKeepingCentre (24.0f, 3.0f));
        g.setColour (juce::Colours::black);
        g.drawText (curve.label, legend.withTrimmedLeft (32.0f), juce::Justification::centredLeft);
        legend.translate (0.0f, 20.0f);
    }

    return image;
}

} // namespace halcyra::render
