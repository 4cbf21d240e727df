#pragma once
// Hardcore Mode: skin 13 chosen and owned. Every block and debris piece then
// wears a random one of the twelve images, the shoot buttons their own plain
// image, and the store names the mode.
#include "core/state.hpp"
#include "engine/real.hpp"

namespace cl {

inline bool is_hardcore(const GameState& s) { return req(s.skin, 13) && req(s.sbuy13, 1); }

}  // namespace cl
