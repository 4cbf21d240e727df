/*
 * Maps a skin number to its ownership field, with one switch behind both accessors.
 */
#include "core/state.hpp"

namespace cl {

double& GameState::sbuy(int k) {
  static double none;
  switch (k) {
    case 1: return sbuy1;
    case 2: return sbuy2;
    case 3: return sbuy3;
    case 4: return sbuy4;
    case 5: return sbuy5;
    case 6: return sbuy6;
    case 7: return sbuy7;
    case 8: return sbuy8;
    case 9: return sbuy9;
    case 10: return sbuy10;
    case 11: return sbuy11;
    case 12: return sbuy12;
    case 13: return sbuy13;
    // Cleared on every call, so a value written for skin 14 reads as 0 next time.
    default: none = 0; return none;
  }
}

double GameState::sbuy_of(int k) const { return const_cast<GameState*>(this)->sbuy(k); }

}  // namespace cl
