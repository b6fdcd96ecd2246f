#pragma once

#include "LevelSubpatcher.h"

namespace halcyra
{

/// "postq_Level~": the output level. Level input: number_obj_14_value_set.
class Subpatcher_73 final : public LevelSubpatcher
{
public:
    Subpatcher_73() : LevelSubpatcher ("postq_Level~") {}
};

} // namespace halcyra
