/*
 * Builds the concrete reverbpatch and returns it, owned by the caller.
 */
#include "PatcherFactory.h"

#include "reverbpatch.h"

namespace halcyra
{

std::unique_ptr<PatcherInterface> createPatcher()
{
    return std::make_unique<reverbpatch>();
}

} // namespace halcyra
