#include "platform/openal/device.hpp"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

namespace cl::openal {

namespace {

ALuint make_source(bool direct) {
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) return 0;
  // Stereo sounds heard as they are: at the listener, no distance, each
  // channel straight to its speaker.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(s, AL_POSITION, 0, 0, 0);
  alSourcef(s, AL_ROLLOFF_FACTOR, 0);
  if (direct) alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  return s;
}

}  // namespace

ALuint upload(const SoundData& s) {
  if (s.streamed || s.frames == 0) return 0;
  alGetError();
  ALuint b = 0;
  alGenBuffers(1, &b);
  alBufferData(b, AL_FORMAT_STEREO16, s.pcm.samples.data(),
               static_cast<ALsizei>(s.pcm.samples.size() * sizeof(std::int16_t)), s.rate);
  if (alGetError() != AL_NO_ERROR) {
    if (b) alDeleteBuffers(1, &b);
    b = 0;
  }
  return b;
}

Device::~Device() {
  if (context) {
    alcSetThreadContext(context);
    if (!music_sources.empty()) alDeleteSources(static_cast<ALsizei>(music_sources.size()), music_sources.data());
    if (!effect_sources.empty()) alDeleteSources(static_cast<ALsizei>(effect_sources.size()), effect_sources.data());
    for (auto& q : music_buffers) alDeleteBuffers(kQueueChunks, q.data());
    for (ALuint b : buffers)
      if (b) alDeleteBuffers(1, &b);
    alcSetThreadContext(nullptr);
    alcDestroyContext(context);
  }
  if (device) alcCloseDevice(device);
}

bool Device::connected() const {
  if (!disconnect_ext) return true;
  ALCint connected = ALC_TRUE;
  alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
  return connected != 0;
}

std::unique_ptr<Device> open_device(const OpenAlOptions& o, const SoundTable& sounds, std::string& why) {
  auto d = std::make_unique<Device>();
  std::vector<ALCint> attrs;
  if (o.output == OpenAlOptions::Output::loopback) {
    d->loopback = true;
    d->device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!d->device) {
      why = "cannot open a loopback device";
      return nullptr;
    }
    if (!alcIsRenderFormatSupportedSOFT(d->device, o.loopback_rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
      why = "the loopback device cannot render " + std::to_string(o.loopback_rate) + " Hz stereo";
      return nullptr;
    }
    attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
             ALC_FREQUENCY,            o.loopback_rate, ALC_HRTF_SOFT,        ALC_FALSE};
  } else {
    d->device = alcOpenDevice(nullptr);
    if (!d->device) {
      why = "no audio device could be opened";
      return nullptr;
    }
  }
  // The same limiter in the window and in the loopback recordings, so that
  // tests hear what players hear (by default OpenAL Soft limits integer
  // output only, and a float loopback device would go unlimited).
  attrs.push_back(ALC_OUTPUT_LIMITER_SOFT);
  attrs.push_back(o.output_limiter ? ALC_TRUE : ALC_FALSE);
  // No effect sends: the game uses no effect slots, and OpenAL Soft sizes
  // each of the 256 voices it allocates with every context by the sends it
  // may feed (0.7 MB less with none; the number of voices is its own).
  attrs.push_back(ALC_MAX_AUXILIARY_SENDS);
  attrs.push_back(0);
  attrs.push_back(0);
  d->context = alcCreateContext(d->device, attrs.data());
  if (!d->context) {
    why = "the audio device refused a context";
    return nullptr;
  }
  const ALCchar* name = alcGetString(d->device, ALC_ALL_DEVICES_SPECIFIER);
  d->name = name ? name : "";
  d->disconnect_ext = alcIsExtensionPresent(d->device, "ALC_EXT_disconnect") == ALC_TRUE;

  alcSetThreadContext(d->context);
  alGetError();
  for (std::size_t i = 0; i < sounds.size(); ++i)
    if (sounds[i]) d->buffers[i] = upload(*sounds[i]);
  const bool direct = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
  for (int i = 0; i < o.music_voices; ++i) {
    const ALuint s = make_source(direct);
    if (!s) break;
    std::array<ALuint, kQueueChunks> q{};
    alGenBuffers(kQueueChunks, q.data());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteSources(1, &s);
      break;
    }
    d->music_sources.push_back(s);
    d->music_buffers.push_back(q);
  }
  for (int i = 0; i < o.effect_voices; ++i) {
    const ALuint s = make_source(direct);
    if (!s) break;
    d->effect_sources.push_back(s);
  }
  alcSetThreadContext(nullptr);
  if (d->music_sources.empty() && d->effect_sources.empty()) {
    why = "the audio device gave no sources";
    return nullptr;
  }
  return d;
}

}  // namespace cl::openal
