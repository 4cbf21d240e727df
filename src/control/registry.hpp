#pragma once
// The registry: the factory of every kind of the kind table and the
// contact rules between kinds. The one place that sees every object class.
#include "engine/world.hpp"

namespace cl {

void register_kinds(World& world);

}  // namespace cl
