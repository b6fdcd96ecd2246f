#pragma once

#include <patcher/ReverbParameters.h>

#include <juce_audio_processors/juce_audio_processors.h>

/// The ID a patch parameter and the host parameter that drives it share.
constexpr const char* parameterId (halcyra::param::Index index) noexcept
{
    return halcyra::reverbParameterTable[index].id;
}

/** The host parameter that drives a patch parameter, found under the patch's own ID, so that no caller
    spells an ID of its own. The layout gives every patch parameter one (its static checks). The look-up
    compares strings: make it once, at construction, on the message thread.
*/
juce::RangedAudioParameter& hostParameter (juce::AudioProcessorValueTreeState& parameters,
                                           halcyra::param::Index index);
