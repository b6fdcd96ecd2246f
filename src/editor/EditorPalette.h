/*
 * Holds the editor's colours as constants, one shared object each, written as 0xAARRGGBB with the
 * alpha byte first.
 */
#pragma once
#include <juce_graphics/juce_graphics.h>

/** The colours the editor draws with; everything else keeps the framework's defaults. */
namespace EditorPalette
{
    inline const juce::Colour background       { 0xff141414 };
    inline const juce::Colour accent           { 0xff6dd4ff };
    inline const juce::Colour dialTrack        { 0xfff5e6c8 };
    inline const juce::Colour subdued          { 0xff666666 };  // dial pointer, captions, switch icon when off
    inline const juce::Colour valueText        { 0xffa0a0a0 };
    inline const juce::Colour resizer          { 0xff353535 };
    inline const juce::Colour versionText      { 0xff808080 };
    inline const juce::Colour linkText         { 0xffadd8e6 };
    // The level colours are the stops of GainIndicator's lamp: green blends into yellow and yellow
    // into red, while levelSilent is used unblended.
    inline const juce::Colour levelSilent      { 0xff555555 };
    inline const juce::Colour levelGreen       { 0xff008000 };
    inline const juce::Colour levelYellow      { 0xffffff00 };
    inline const juce::Colour levelRed         { 0xffff0000 };
    // Zero alpha, so an outline or background given this colour does not show.
    inline const juce::Colour transparentWhite { 0x00ffffff };
    inline const juce::Colour caret            { 0xffff3f3f };
}
