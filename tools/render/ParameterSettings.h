#pragma once

#include "render/CommandLine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>

namespace halcyra::render
{

/** Sets one parameter to a real value, as a host's automation would. Fails for an unknown ID (naming the
    nearest one) or a value that is not a number (a switch also takes on/off/true/false); a value outside
    the range is clamped with a warning that names the range.
*/
juce::Result applyAssignment (juce::AudioProcessor& processor, const ParameterAssignment& assignment,
                              std::ostream& warnings);

/// One line per parameter: ID, display name, range, default and the current value's text.
void printParameterList (juce::AudioProcessor& processor, std::ostream& out);

/// A real value as the list prints it: up to two decimals, no trailing zeros.
juce::String formatReal (double value);

} // namespace halcyra::render
