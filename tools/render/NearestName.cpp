/*
 * Measures how many single-character edits separate two names and uses that to suggest the closest
 * candidate for a mistyped one.
 */
#include "render/NearestName.h"

#include <algorithm>
#include <vector>

namespace halcyra::render
{

int editDistance (const juce::String& a, const juce::String& b)
{
    const auto x = a.toLowerCase();
    const auto y = b.toLowerCase();
    const auto n = y.length();

    // One row of the Levenshtein table at a time.
    std::vector<int> row ((size_t) n + 1);
    for (int j = 0; j <= n; ++j)
        row[(size_t) j] = j;

    for (int i = 1; i <= x.length(); ++i)
    {
        // Holds the previous row's value one column to the left, which the write to row[j] would
        // otherwise have destroyed.
        auto diagonal = row[0];
        row[0] = i;

        for (int j = 1; j <= n; ++j)
        {
            const auto above = row[(size_t) j];
            const auto substitution = diagonal + (x[i - 1] == y[j - 1] ? 0 : 1);
            row[(size_t) j] = std::min ({ above + 1, row[(size_t) j - 1] + 1, substitution });
            diagonal = above;
        }
    }

    return row[(size_t) n];
}

juce::String findNearestName (const juce::String& name, const juce::StringArray& candidates)
{
    juce::String nearest;
    // One more than the largest accepted distance, because the comparison below is strict. A
    // four-letter name allows two edits, a one-letter name still allows one. On a tie the earlier
    // candidate wins.
    auto bestDistance = std::max (1, name.length() / 2) + 1;

    for (const auto& candidate : candidates)
    {
        const auto distance = editDistance (name, candidate);

        if (distance < bestDistance)
        {
            bestDistance = distance;
            nearest = candidate;
        }
    }

    return nearest;
}

} // namespace halcyra::render
