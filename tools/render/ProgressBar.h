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

    /// Redraws the bar when the whole percentage has changed. `fraction` is clamped to 0..1.
    void update (double fraction);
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
