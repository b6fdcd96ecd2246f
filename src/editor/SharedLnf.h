#pragma once
#include "editor/EditorLnf.h"

/** Owns the one look-and-feel that every open editor in the process shares, and makes it the process
    default while it lives. Hold it through a juce::SharedResourcePointer: the first holder creates it and
    the last one to go destroys it. */
struct SharedLnf
{
    SharedLnf();
    ~SharedLnf();

    EditorLnf lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedLnf)
};
