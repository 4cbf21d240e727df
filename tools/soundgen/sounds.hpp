#pragma once
// Synthesis routines, looked up by the sound's catalogue name.
#include <cstddef>
#include <string_view>

#include "engine.hpp"

namespace soundgen {

struct Request {
  std::string_view name;
  double seconds;      // the catalogue length
  std::size_t frames;  // the same in frames
};

// An effect returns its natural take; the caller trims the silence at its
// start and fits it to the catalogue length. A music routine returns a loop of
// exactly request.frames frames whose end runs on into its start.
using Routine = Buffer (*)(const Request&);

// nullptr when there is no routine for the name.
Routine find_effect(std::string_view name);
Routine find_music(std::string_view name);

}  // namespace soundgen
