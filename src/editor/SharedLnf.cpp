#include "editor/SharedLnf.h"

SharedLnf::SharedLnf()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
}

SharedLnf::~SharedLnf()
{
    // Hand the framework its own fallback back before our object goes away.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
