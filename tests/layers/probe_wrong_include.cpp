// Built only by the layers test, with the include paths of the gameplay
// layer: the controller is above it, so this include must not be found.
#include "gameplay/enemy.hpp"
#include "control/controller.hpp"
