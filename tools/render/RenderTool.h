#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace halcyra::render
{

/// Exit status of halcyra-render.
enum ExitStatus
{
    exitSuccess = 0,
    exitFailure = 2 ///< any usage, file or parameter error; nothing has been written
};

/** halcyra-render as a function: parses `args` (without the program name), renders, and returns the exit
    status. Data (analysis, parameter list, help) goes to `out`; errors, warnings, progress and the summary
    go to `err`. Relative paths are taken from `workingDirectory`. Needs a JUCE GUI initialiser alive.
*/
int runRenderTool (const juce::StringArray& args, const juce::File& workingDirectory, std::ostream& out,
                   std::ostream& err);

} // namespace halcyra::render
