#pragma once

#include <cstddef>
#include <optional>

/** The number of bytes that the juce::ValueTree written with writeToStream at the start of data occupies,
    or nothing when those bytes are not one complete, well-formed tree.

    ValueTree::readFromStream trusts the counts it reads: a truncated blob yields a partial tree that looks
    valid, and a corrupted count makes it loop for billions of iterations or reserve gigabytes. Scanning
    first, with every count checked against the bytes that remain, lets such blobs be refused before
    they are read. Values are limited to the kinds a var writes (arrays included); nesting is limited to
    32 levels.
*/
std::optional<std::size_t> findBinaryTreeSize (const void* data, std::size_t size) noexcept;
