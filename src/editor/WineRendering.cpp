/*
 * Asks JUCE for its software renderer when ntdll has Wine's version export; that lookup runs once
 * per process.
 */
#include "editor/WineRendering.h"

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace
{
bool runsUnderWine()
{
#if JUCE_WINDOWS
    // Wine's ntdll exports its version; Windows' does not.
    static const bool wine = GetProcAddress (GetModuleHandleW (L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
#else
    return false;
#endif
}
} // namespace

void useSoftwareRendererUnderWine (juce::Component& component)
{
    if (! runsUnderWine())
        return;
    if (auto* peer = component.getPeer())
    {
        // indexOf gives -1 when the peer offers no engine of that name, and the peer then keeps
        // its current one.
        const auto software = peer->getAvailableRenderingEngines().indexOf ("Software Renderer");
        if (software >= 0 && peer->getCurrentRenderingEngine() != software)
            peer->setCurrentRenderingEngine (software);
    }
}
