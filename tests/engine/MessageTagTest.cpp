/*
 * Pins down tagOf as a running hash that multiplies by 65599 and adds each byte as a signed
 * number, modulo 2^32. One test uses short names with worked-out results, the other recomputes a
 * long name step by step.
 */
#include "engine/PatcherInterface.h"

#include <gtest/gtest.h>

namespace halcyra
{

namespace
{
    TEST (MessageTagTest, HashesSignedBytesModulo2To32)
    {
        struct Case
        {
            const char* name;
            MessageTag expected;
        };
        // For "ab", the hash is 97 after the first byte, then 97 * 65599 + 98 = 6363201.
        const Case cases[] = {
            { "", 0u },
            { "a", 97u },
            { "ab", 97u * 65599u + 98u },
            { "\xff", 0xffffffffu },                     // a byte above 0x7f counts as -1
            { "\x80" "a", (0u - 128u) * 65599u + 97u },  // wraps modulo 2^32
        };

        for (const auto& c : cases)
            EXPECT_EQ (tagOf (c.name), c.expected) << '"' << c.name << '"';
    }

    TEST (MessageTagTest, LongNamesWrapWithoutOverflowTraps)
    {
        MessageTag expected = 0;
        const std::string name = "number_obj-37 and a good deal more text to wrap the hash many times over";
        // Going through signed char gives the same result whether plain char is signed or not, and
        // unsigned arithmetic wraps without undefined behaviour.
        for (const char c : name)
            expected = expected * 65599u + static_cast<MessageTag> (static_cast<signed char> (c));

        EXPECT_EQ (tagOf (name.c_str()), expected);
        EXPECT_NE (tagOf ("valin"), tagOf ("format"));
    }

} // namespace

} // namespace halcyra
