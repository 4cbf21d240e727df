/*
 * Turns the catalogue's sounds into shared, read-only data. For each id a path is chosen, the file
 * is checked or read, and its contents are then probed or decoded. Music leaves with its path,
 * rate and length only, effects with all their samples. A file that fails costs a log line and a
 * null entry, and the walk goes on to the next.
 */
#include <filesystem>

#include "platform/printable.hpp"
#include "platform/sounds/ogg_stream.hpp"
#include "platform/sounds/sound_data.hpp"

namespace cl::sounds {

std::shared_ptr<const SoundData> load_sound(const std::string& dir, SoundId id,
                                            const std::function<void(const std::string&)>& log) {
  const SoundInfo& info = sound_info(id);
  std::string path = dir + "/sounds/" + info.name + (info.streamed ? ".ogg" : ".wav");
  std::error_code ec;
  // An effect may come as Ogg Vorbis instead (the browser game's, which
  // is downloaded): decoded whole here.
  bool ogg_effect = false;
  // The WAV wins when both files exist. With neither, path still names the WAV, and that is the
  // name the log gives.
  if (!info.streamed && !std::filesystem::exists(path, ec)) {
    const std::string ogg = dir + "/sounds/" + info.name + ".ogg";
    if (std::filesystem::exists(ogg, ec)) {
      path = ogg;
      ogg_effect = true;
    }
  }
  if (!std::filesystem::exists(path, ec)) {
    log(printable("sound file missing: " + path + " (the sound plays silently)"));
    return nullptr;
  }
  std::vector<std::uint8_t> bytes;
  try {
    // Music is played from the disk, so that seven tracks do not sit in
    // memory: here it is only checked.
    if (info.streamed || ogg_effect) check_file(path);
    else bytes = read_file(path);
  } catch (const std::exception& e) {
    // The file checks put the path in their own message, unlike the decoders below, whose message
    // gets it added.
    log(printable(std::string(e.what()) + " (the sound plays silently)"));
    return nullptr;
  }
  try {
    auto d = std::make_shared<SoundData>();
    d->streamed = info.streamed;
    if (info.streamed) {
      // Opened only for its rate and length; the decoder and its file are closed again at the end
      // of this block.
      const OggStream probe(path);
      d->rate = probe.rate();
      d->frames = probe.frames();
      d->ogg_path = path;
    } else if (ogg_effect) {
      d->pcm = decode_ogg(path);
      d->rate = d->pcm.rate;
      d->frames = d->pcm.frames;
    } else {
      d->pcm = parse_wav(bytes);
      d->rate = d->pcm.rate;
      d->frames = d->pcm.frames;
    }
    return d;
  } catch (const std::exception& e) {
    log(printable("sound file " + path + " is unusable: " + e.what() + " (the sound plays silently)"));
  }
  return nullptr;
}

SoundTable load_sounds(const std::string& dir, const std::function<void(const std::string&)>& log) {
  SoundTable sounds;
  // Id 0 is skipped, so its entry stays null.
  for (int i = 1; i < kSoundCount; ++i) sounds[static_cast<std::size_t>(i)] = load_sound(dir, static_cast<SoundId>(i), log);
  return sounds;
}

}  // namespace cl::sounds
