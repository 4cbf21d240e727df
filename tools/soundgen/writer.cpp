/*
 * Encodes a finished buffer as WAV or Ogg Vorbis and puts it in place through TempFile. The WAV
 * path builds header and samples in memory before opening the file, while the Ogg path writes
 * pages as the encoder yields them. Both reject non-finite samples before the temporary file is
 * created, and the target is replaced only by the final commit().
 */
#include "writer.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace soundgen {

namespace {

// A temporary file that is renamed over the target on commit() and removed
// otherwise.
class TempFile {
 public:
  // Appends to the full name, so "a.wav" becomes "a.wav.tmp" in the same directory, which lets
  // commit() finish with a plain rename. If opening fails, the constructor throws and the
  // destructor does not run.
  explicit TempFile(const std::filesystem::path& target) : target_(target) {
    temp_ = target;
    temp_ += ".tmp";
    file_ = std::fopen(temp_.c_str(), "wb");
    if (!file_) fail("cannot create");
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (file_) std::fclose(file_);
    if (!committed_) {
      // The error_code overload keeps a failed removal from throwing out of the destructor.
      std::error_code ec;
      std::filesystem::remove(temp_, ec);
    }
  }
  void write(const void* data, std::size_t size) {
    if (size && std::fwrite(data, 1, size, file_) != size) fail("cannot write");
  }
  // Closing comes first because buffered data may only reach the disk then, and a full disk may
  // show up only in fclose's result. file_ is cleared before the check so the destructor cannot
  // close it twice. committed_ is set last, so a failed close or rename still gets the temporary
  // file removed. Call it once, after the last write.
  void commit() {
    const int rc = std::fclose(file_);
    file_ = nullptr;
    if (rc != 0) fail("cannot write");
    std::error_code ec;
    std::filesystem::rename(temp_, target_, ec);
    if (ec) throw std::runtime_error("cannot rename " + temp_.string() + " to " + target_.string() + ": " + ec.message());
    committed_ = true;
  }

 private:
  [[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + " " + temp_.string() + ": " + std::strerror(errno));
  }
  std::filesystem::path target_, temp_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

// Low byte first, as RIFF requires whatever the host's byte order: 0x1234 is stored as 34 12.
void put16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, static_cast<std::uint16_t>(v & 0xffff));
  put16(s, static_cast<std::uint16_t>(v >> 16));
}

std::int16_t to_pcm(float x) {
  if (!std::isfinite(x)) throw std::runtime_error("sound contains a non-finite sample");
  const float v = std::round(std::clamp(x, -1.f, 1.f) * 32767.f);
  return static_cast<std::int16_t>(v);
}

}  // namespace

void write_wav(const std::filesystem::path& path, const Buffer& buf) {
  const bool mono = buf.is_mono();
  const std::uint16_t channels = mono ? 1 : 2;
  const std::uint64_t data_bytes = static_cast<std::uint64_t>(buf.frames()) * channels * 2;
  // The RIFF size field counts everything after itself: 4 bytes of "WAVE", 24 of format chunk and
  // 8 of data chunk header, 36 in all, plus the samples. That sum must fit in 32 bits.
  if (data_bytes > 0xffffffffu - 36) throw std::runtime_error("sound too long for a WAV file: " + path.string());

  std::string head;
  head += "RIFF";
  put32(head, static_cast<std::uint32_t>(36 + data_bytes));
  head += "WAVEfmt ";
  put32(head, 16);
  put16(head, 1);  // PCM
  put16(head, channels);
  put32(head, kRate);
  // Bytes per second, followed by bytes per frame: 2 for mono, 4 for stereo.
  put32(head, kRate * channels * 2);
  put16(head, static_cast<std::uint16_t>(channels * 2));
  put16(head, 16);
  head += "data";
  put32(head, static_cast<std::uint32_t>(data_bytes));

  std::string data;
  data.reserve(data_bytes);
  for (std::size_t i = 0; i < buf.frames(); ++i) {
    // The cast keeps the two's complement bits, so -1 is stored as ff ff. Stereo frames are
    // interleaved, left before right.
    put16(data, static_cast<std::uint16_t>(to_pcm(buf.l[i])));
    if (!mono) put16(data, static_cast<std::uint16_t>(to_pcm(buf.r[i])));
  }

  TempFile out(path);
  out.write(head.data(), head.size());
  out.write(data.data(), data.size());
  out.commit();
}

void write_ogg(const std::filesystem::path& path, const Buffer& buf, float quality, std::string_view title) {
  for (std::size_t i = 0; i < buf.frames(); ++i)
    if (!std::isfinite(buf.l[i]) || !std::isfinite(buf.r[i]))
      throw std::runtime_error("sound contains a non-finite sample: " + path.string());

  vorbis_info vi;
  vorbis_info_init(&vi);
  // A pointer stays null until its object has been initialised, so an early throw skips whatever
  // was not set up yet. The order is the reverse of setup: the block goes before the encoder state
  // it belongs to, and the info goes last.
  struct Cleanup {
    vorbis_info* vi;
    vorbis_comment* vc = nullptr;
    vorbis_dsp_state* vd = nullptr;
    vorbis_block* vb = nullptr;
    ogg_stream_state* os = nullptr;
    ~Cleanup() {
      if (os) ogg_stream_clear(os);
      if (vb) vorbis_block_clear(vb);
      if (vd) vorbis_dsp_clear(vd);
      if (vc) vorbis_comment_clear(vc);
      vorbis_info_clear(vi);
    }
  } cleanup{&vi};

  if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0)
    throw std::runtime_error("the Vorbis encoder refused its settings for " + path.string());

  vorbis_comment vc;
  vorbis_comment_init(&vc);
  cleanup.vc = &vc;
  const std::string title_text(title);
  vorbis_comment_add_tag(&vc, "TITLE", title_text.c_str());
  vorbis_comment_add_tag(&vc, "ENCODER", "Chroma Lane soundgen");

  vorbis_dsp_state vd;
  vorbis_block vb;
  if (vorbis_analysis_init(&vd, &vi) != 0) throw std::runtime_error("cannot start the Vorbis encoder");
  cleanup.vd = &vd;
  vorbis_block_init(&vd, &vb);
  cleanup.vb = &vb;

  ogg_stream_state os;
  // A fixed serial number keeps builds byte-identical.
  ogg_stream_init(&os, 0x43684c61);
  cleanup.os = &os;

  TempFile out(path);
  ogg_page og;
  ogg_packet op;
  auto flush_pages = [&](bool force) {
    // pageout gives a page only once enough data has gathered; flush also forces out a partly
    // filled one.
    while (force ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
      out.write(og.header, static_cast<std::size_t>(og.header_len));
      out.write(og.body, static_cast<std::size_t>(og.body_len));
    }
  };

  ogg_packet header, header_comm, header_code;
  vorbis_analysis_headerout(&vd, &vc, &header, &header_comm, &header_code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &header_comm);
  ogg_stream_packetin(&os, &header_code);
  // Vorbis in Ogg needs its three header packets in this order, with audio starting on a fresh
  // page, hence the forced flush.
  flush_pages(true);

  // Encodes every block the samples submitted so far allow. vorbis_analysis gets no packet of its
  // own because the bitrate layer hands the packets out. Must run after each vorbis_analysis_wrote
  // call.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        flush_pages(false);
      }
    }
  };
  constexpr std::size_t kChunk = 4096;
  for (std::size_t pos = 0; pos < buf.frames(); pos += kChunk) {
    // The last chunk may be short: 10000 frames go in as 4096, 4096 and 1808.
    const std::size_t n = std::min(kChunk, buf.frames() - pos);
    float** in = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    std::copy_n(buf.l.data() + pos, n, in[0]);
    std::copy_n(buf.r.data() + pos, n, in[1]);
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  // Zero samples marks the end, which lets the encoder release the blocks it still holds. The
  // drain and forced flush must follow in that order, or the tail of the sound would be missing
  // from the committed file.
  vorbis_analysis_wrote(&vd, 0);  // end of stream
  drain();
  flush_pages(true);
  out.commit();
}

}  // namespace soundgen
