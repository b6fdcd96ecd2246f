// The patcher's own entry points, interleaved with the host calls of the engine fuzzer: MIDI of any length
// and content, and number, list and bang messages with known or arbitrary tags. They are called between
// blocks on the thread that renders, where the engine would deliver them.

#include "EngineOps.h"
#include "FuzzValues.h"
#include "../common/PatchTagNames.h"

#include <engine/Engine.h>
#include <engine/PatchList.h>
#include <engine/PatcherInterface.h>

#include <vector>

namespace
{
using namespace halcyra;

constexpr const auto& messageNames = test::patchMessageNames;
constexpr const auto& objectNames = test::patchObjectNames;

/// Mostly a tag the patch knows, sometimes any 32 bits.
template <std::size_t N>
MessageTag consumeTag (FuzzedDataProvider& data, const char* const (&names)[N])
{
    return data.ConsumeIntegralInRange (0, 7) == 0 ? data.ConsumeIntegral<MessageTag>()
                                                   : tagOf (data.PickValueInArray (names));
}

/// The range a value message usually spans; the filters take up to 20 kHz, the levels down to -100.
double consumeMessageValue (FuzzedDataProvider& data)
{
    return fuzz::consumeAnyDouble (data, -100.0, 20000.0);
}

void sendMidi (FuzzedDataProvider& data, PatcherInterface& patcher, MillisecondTime now)
{
    // Mostly control changes, on any channel, often cut short.
    const auto length = data.ConsumeIntegralInRange<std::size_t> (0, 4);
    std::vector<std::uint8_t> bytes = data.ConsumeBytes<std::uint8_t> (length);
    if (! bytes.empty() && data.ConsumeBool())
        bytes[0] = static_cast<std::uint8_t> (0xB0 | (bytes[0] & 0x0F));

    const auto port = data.ConsumeIntegralInRange (-1, 2);
    patcher.processMidiEvent (now, port, bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

void sendNumber (FuzzedDataProvider& data, PatcherInterface& patcher, MillisecondTime now)
{
    const auto tag = consumeTag (data, messageNames);
    const auto objectTag = consumeTag (data, objectNames);
    patcher.onNumberMessage (tag, objectTag, now, consumeMessageValue (data));
}

void sendList (FuzzedDataProvider& data, PatcherInterface& patcher, MillisecondTime now)
{
    const auto tag = consumeTag (data, messageNames);
    const auto objectTag = consumeTag (data, objectNames);

    PatchList list;
    for (auto n = data.ConsumeIntegralInRange (0, 8); n > 0; --n)
        list.push (consumeMessageValue (data));

    patcher.onListMessage (tag, objectTag, now, list);
}

void sendBang (FuzzedDataProvider& data, PatcherInterface& patcher, MillisecondTime now)
{
    const auto tag = consumeTag (data, messageNames);
    patcher.onBangMessage (tag, consumeTag (data, objectNames), now);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data { bytes, size };
    fuzz::EngineRig rig;
    fuzz::EngineOps ops { rig };
    auto& patcher = rig.patcher();

    while (data.remaining_bytes() > 0 && ! ops.exhausted())
    {
        const auto now = rig.core().getEngine().getCurrentTime();

        switch (data.ConsumeIntegralInRange (0, 8))
        {
            case 0: ops.prepare (data); break;
            case 1: ops.setParameter (data); break;
            case 2: sendMidi (data, patcher, now); break;
            case 3: sendNumber (data, patcher, now); break;
            case 4: sendList (data, patcher, now); break;
            case 5: sendBang (data, patcher, now); break;
            case 6: (void) patcher.tagName (data.ConsumeIntegral<MessageTag>()); break;
            default: ops.render (data); break;
        }
    }

    rig.checkParameters();
    return 0;
}
