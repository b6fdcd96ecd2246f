// Kept apart from the JUCE sources: Xlib's macros clash with JUCE names.
#include "XTestKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <memory>
#include <vector>

namespace editor_test
{
namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

/** A connection of its own to the test's display, so the events come from outside the framework. */
Display* testDisplay()
{
    static const std::unique_ptr<Display, DisplayCloser> display { [] () -> Display*
    {
        auto* d = XOpenDisplay (nullptr);
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;

        if (d != nullptr && ! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
        {
            XCloseDisplay (d);
            return nullptr;
        }

        return d;
    }() };

    return display.get();
}
}

bool canSendKeyEvents()
{
    return testDisplay() != nullptr;
}

bool sendKeyChord (std::initializer_list<const char*> keysymNames)
{
    auto* display = testDisplay();

    if (display == nullptr)
        return false;

    std::vector<KeyCode> codes;

    for (const auto* name : keysymNames)
    {
        const auto code = XKeysymToKeycode (display, XStringToKeysym (name));

        if (code == 0)
            return false;

        codes.push_back (code);
    }

    for (auto code : codes)
        XTestFakeKeyEvent (display, code, True, CurrentTime);

    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        XTestFakeKeyEvent (display, *it, False, CurrentTime);

    XSync (display, False);
    return true;
}
}
