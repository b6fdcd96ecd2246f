#pragma once

#include "LevelSubpatcher.h"

namespace halcyra
{

/// "preq_Level~": the input level in front of the reverb core. Level input: number_obj_14_value_set.
class Subpatcher_77 final : public LevelSubpatcher
{
public:
    Subpatcher_77() : LevelSubpatcher ("preq_Level~") {}
};

} // namespace halcyra
