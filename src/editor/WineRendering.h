#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Under Wine, switches the component's window to JUCE's software renderer: Wine presents Direct2D's
    swap chain black, so a Windows host run there (a Linux user's, through Wine) would show an empty
    editor. Does nothing on Windows itself and on other platforms. Call once the component has its peer. */
void useSoftwareRendererUnderWine (juce::Component& component);
