#pragma once

#include "engine/PatcherInterface.h"

#include <memory>

namespace halcyra
{

/// Creates the reverb patch, ready to be handed to a CoreObject.
std::unique_ptr<PatcherInterface> createPatcher();

} // namespace halcyra
