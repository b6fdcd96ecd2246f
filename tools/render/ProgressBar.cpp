/*
 * Draws the bar by returning to the start of the line and overwriting it, with shownPercent as the
 * memory of what is on screen.
 */
#include "render/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <unistd.h>

namespace halcyra::render
{

void ProgressBar::update (double fraction)
{
    constexpr int width = 40;
    const auto percent = (int) std::floor (std::clamp (fraction, 0.0, 1.0) * 100.0);

    if (! enabled || percent == shownPercent)
        return;

    shownPercent = percent;
    // Integer division rounds down: 66 percent fills 26 of 40 places.
    const auto filled = percent * width / 100;
    stream << "\rrendering [" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), ' ')
           << "] " << percent << "%" << std::flush;
}

void ProgressBar::clear()
{
    // The longest line, at 100%, has 57 characters, so 64 spaces cover it.
    if (enabled && shownPercent >= 0)
        stream << "\r" << std::string (64, ' ') << "\r" << std::flush;

    // No percentage equals -1, so the next update draws even if its value is unchanged.
    shownPercent = -1;
}

void ProgressBar::finish()
{
    if (enabled && shownPercent >= 0)
        stream << "\n" << std::flush;

    enabled = false;
}

bool ProgressBar::isTerminal (const std::ostream& stream)
{
    return &stream == &std::cerr && ::isatty (STDERR_FILENO) != 0;
}

} // namespace halcyra::render
