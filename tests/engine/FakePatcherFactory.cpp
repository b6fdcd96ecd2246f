#include "FakePatcher.h"

namespace halcyra
{

// The engine tests and benchmarks link the engine without the reverb patch; CoreObject's default
// constructor gets the fake instead.
std::unique_ptr<PatcherInterface> createPatcher()
{
    return std::make_unique<test::FakePatcher>();
}

} // namespace halcyra
