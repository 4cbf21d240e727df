#pragma once
// Writes finished sounds: 16-bit PCM WAV for effects, Ogg Vorbis for music.
// Both write to a temporary file beside the target and rename it over the
// target, so an interrupted build never leaves a truncated asset behind.
// Failures throw std::runtime_error naming the file.
#include <filesystem>
#include <string_view>

#include "engine.hpp"

namespace soundgen {

// Mono when both channels are identical, stereo otherwise.
void write_wav(const std::filesystem::path& path, const Buffer& buf);

// Stereo Ogg Vorbis at the given VBR quality (-0.1 .. 1).
void write_ogg(const std::filesystem::path& path, const Buffer& buf, float quality, std::string_view title);

}  // namespace soundgen
