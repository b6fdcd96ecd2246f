#pragma once

#include <ostream>

namespace halcyra::render
{

/// One line per factory preset: its name and the settings that tell the presets apart, as the host shows them.
void printPresetList (std::ostream& out);

} // namespace halcyra::render
