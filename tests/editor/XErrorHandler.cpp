// A plug-in build of JUCE leaves X error handling to its host, and Xlib's default handler ends the
// process on the first error. Without a window manager, Xvfb answers some window-property requests
// with errors that a real desktop never produces, so the tests ignore them as a host would.
// (Kept apart from the JUCE sources: Xlib's macros clash with JUCE names.)
#include <X11/Xlib.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

[[maybe_unused]] const auto previousHandler = XSetErrorHandler (ignoreXError);
}
