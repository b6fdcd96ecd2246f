#include "PatcherInterface.h"

namespace halcyra
{

MessageTag tagOf (const char* name) noexcept
{
    MessageTag hash = 0;

    // Bytes are taken as signed, so characters above 0x7f add their two's-complement value.
    for (const char* c = name; *c != '\0'; ++c)
        hash = hash * 65599u + static_cast<MessageTag> (static_cast<signed char> (*c));

    return hash;
}

} // namespace halcyra
