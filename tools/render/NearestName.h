#pragma once

#include <juce_core/juce_core.h>

namespace halcyra::render
{

/// Edit distance (insertions, deletions, substitutions) between two strings, ignoring case.
int editDistance (const juce::String& a, const juce::String& b);

/** The candidate closest to `name` by edit distance, or an empty string when none is close enough to be
    a plausible typo (more than half of the name would have to change).
*/
juce::String findNearestName (const juce::String& name, const juce::StringArray& candidates);

} // namespace halcyra::render
