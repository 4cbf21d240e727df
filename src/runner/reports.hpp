#pragma once
// What the headless runner writes: the shared state as text, recordings as
// WAV files, and the test for a frame worth a wave's picture.
#include <string>
#include <vector>

#include "core/game.hpp"

namespace cl {

// Prints the frame number, the room the frame ended in, every number of the
// shared state and the count of every kind that has instances, one
// "name=value" a line, to stdout.
void print_state(const Game& g, long long frame);
// Writes interleaved stereo samples in [-1, 1] as a 16-bit PCM WAV file.
bool write_wav(const std::string& path, const std::vector<float>& samples, int rate);
// A block whose whole image, turned as it is drawn, is inside the room.
bool block_on_screen(const Game& g);

}  // namespace cl
