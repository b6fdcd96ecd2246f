#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace halcyra::test
{
/// Renders one block of stereo audio; `out` never aliases `in`.
using BlockProcessor = std::function<void (const float* const in[2], float* const out[2], int frames)>;

/// Runs a stereo input through `process` in blocks of blockSize frames (the last one shorter).
juce::AudioBuffer<float> renderInBlocks (const juce::AudioBuffer<float>& input, int blockSize, const BlockProcessor& process);

/// A BlockProcessor that calls processBlock on a stereo processor prepared for blocks of up to maxBlockSize.
BlockProcessor processBlocksOf (juce::AudioProcessor& processor, int maxBlockSize);
} // namespace halcyra::test
