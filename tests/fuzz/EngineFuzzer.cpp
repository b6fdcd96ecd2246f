// The engine host with the reverb patch, fed arbitrary sequences of parameter sets (any index, any value,
// any time), blocks of any size and channel count, and prepare calls at any rate and maximum block size.

#include "EngineOps.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data { bytes, size };
    halcyra::fuzz::EngineRig rig;
    halcyra::fuzz::EngineOps ops { rig };

    while (data.remaining_bytes() > 0 && ! ops.exhausted())
    {
        switch (data.ConsumeIntegralInRange (0, 5))
        {
            case 0: ops.prepare (data); break;
            case 1:
            case 2: ops.setParameter (data); break;
            default: ops.render (data); break;
        }
    }

    rig.checkParameters();
    return 0;
}
