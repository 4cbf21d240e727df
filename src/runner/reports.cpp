#include "runner/reports.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "platform/storage.hpp"

namespace cl {

void print_state(const Game& g, long long frame) {
  std::string out = "frame=" + std::to_string(frame) + "\n";
  // The room the frame ended in: a room change is the last phase of a frame.
  out += "room=" + g.world.room().name + "\n";
  g.state.each_number([&](const char* name, double v) {
    out += name;
    out += '=';
    out += format_real(v);
    out += '\n';
  });
  for (KindId k = 0; k < KindId(Kind::kCount); ++k) {
    const int n = g.world.count(k);
    if (n > 0) out += std::string("count.") + kind_name(k) + "=" + std::to_string(n) + "\n";
  }
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
}


bool write_wav(const std::string& path, const std::vector<float>& samples, int rate) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t bytes = std::uint32_t(samples.size() * 2);
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(2);
  u32(std::uint32_t(rate));
  u32(std::uint32_t(rate) * 4);
  u16(4);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (float v : samples) {
    const float c = v < -1.f ? -1.f : (v > 1.f ? 1.f : v);
    u16(std::uint16_t(std::int16_t(std::lround(c * 32767.f))));
  }
  return bool(f);
}

bool block_on_screen(const Game& g) {
  bool found = false;
  for (const Instance* i : g.world.snapshot()) {
    if (i->kind() != id(Kind::enemy) || i->sprite == spr_none) continue;
    const SpriteInfo& s = sprite_info(i->sprite);
    const double w = s.width / 2.0 * std::abs(i->xscale);
    const double h = s.height / 2.0 * std::abs(i->yscale);
    const double a = i->angle * 3.14159265358979323846 / 180;
    const double hw = w * std::abs(std::cos(a)) + h * std::abs(std::sin(a));
    const double hh = w * std::abs(std::sin(a)) + h * std::abs(std::cos(a));
    if (i->x - hw >= 0 && i->x + hw <= W && i->y - hh >= 0 && i->y + hh <= H) found = true;
  }
  return found;
}

}  // namespace cl
