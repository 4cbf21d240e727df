#pragma once
// Review modes of the art tool: lay the finished strips out the way the game
// tints and places them, to be looked at before they ship.
#include <filesystem>

namespace artgen {

// Every catalogue sprite from `sprite_dir` on the night-sky ground, tinted as
// the game tints it (blocks in red, green and blue), then the twelve blocks
// at half size, the size they have in the window.
int make_sheet(const std::filesystem::path& out_png, const std::filesystem::path& sprite_dir);

// A mock play screen at window size (540 x 960): sky, side strips with their
// edge lights, falling blocks, bolts, shoot buttons, cannon, lives, a flare.
int make_preview(const std::filesystem::path& out_png, const std::filesystem::path& sprite_dir);

}  // namespace artgen
