#pragma once

#include <ostream>

namespace halcyra::render
{

/// A one-line progress bar redrawn in place; draws nothing unless enabled.
class ProgressBar final
{
public:
    ProgressBar (std::ostream& destination, bool shouldDraw) : stream (destination), enabled (shouldDraw) {}
    ~ProgressBar() { finish(); }

    /// Turns drawing on or off before the first update.
    void enable (bool shouldDraw) { enabled = shouldDraw; }

    /// Redraws the bar when the whole percentage has changed. `fraction` is clamped to 0..1.
    void update (double fraction);
    /// Clears the bar's line so that a message can be printed; the next update draws it again.
    void clear();
    /// Ends the line; later updates draw nothing.
    void finish();

    /// True when `stream` is the process's standard error and that is a terminal.
    static bool isTerminal (const std::ostream& stream);

private:
    std::ostream& stream;
    bool enabled;
    int shownPercent = -1;
};

} // namespace halcyra::render
