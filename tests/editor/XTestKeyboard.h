#pragma once
#include <initializer_list>

namespace editor_test
{
/** True when key events can be sent through the X server's test extension (a display that has it). */
bool canSendKeyEvents();

/** Presses the keys named by X keysym names ("Control_L", "z", "Tab") in order and releases them in
    reverse, through the X server, as a keyboard would: the event reaches whichever window holds the
    X input focus and passes through the framework's own key translation. False when a key has no code
    in the server's keymap or no display is available. */
bool sendKeyChord (std::initializer_list<const char*> keysymNames);
}
