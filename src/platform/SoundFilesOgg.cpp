// Ogg Vorbis through the integer decoder's file interface, over a byte source.
// Kept in its own file: the decoder's headers must not meet another Vorbis library's.
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/ByteCursor.h"
#include "platform/SoundFiles.h"

namespace platform {

namespace {

// Holes (lost pages) tolerated in one read before the stream is taken as damaged.
constexpr int kMaxHolesPerRead = 64;

class OggDecoder : public PcmStream {
 public:
  explicit OggDecoder(ByteSource& source) : mIn(source) {}
  ~OggDecoder() override {
    if (mOpen) ov_clear(&mFile);
  }
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  bool Open(std::string* error) {
    if (!mIn.Valid()) return Refuse(error, "Ogg: the file cannot tell its size or seek");
    // The decoder plays a file cut short as a shorter sound without a word; a
    // whole stream ends on a complete page marked as its last.
    if (!EndsOnLastPage())
      return Refuse(error, "Ogg: the file is cut short (it does not end on the stream's last page)");
    if (!mIn.Seek(0)) return Refuse(error, "Ogg: the file cannot seek");
    // No close callback: the byte source is closed by whoever owns it.
    const ov_callbacks callbacks{&ReadCallback, &SeekCallback, nullptr, &TellCallback};
    const int result = ov_open_callbacks(this, &mFile, nullptr, 0, callbacks);
    if (result < 0) {
      return Refuse(error, "Ogg: not a Vorbis stream (code " + std::to_string(result) + ")");
    }
    mOpen = true;
    const vorbis_info* info = ov_info(&mFile, -1);
    if (!info) return Refuse(error, "Ogg: no stream information");
    mFormat = PcmFormat{info->channels, static_cast<int>(std::min<long>(info->rate, 1 << 30)), 16};
    if (!mFormat.IsPlayable()) {
      return Refuse(error, "Ogg: unsupported format (" + std::to_string(info->channels) + " channels, " +
                               std::to_string(info->rate) + " Hz)");
    }
    mLink = ov_streams(&mFile) > 0 ? 0 : -1;
    return true;
  }

  int64_t TotalFrames() { return ov_pcm_total(&mFile, -1); }

  // Whether the file's last bytes are a whole page with the end-of-stream flag:
  // the last "OggS" whose header, lacing and body reach exactly the file's end.
  bool EndsOnLastPage() {
    constexpr int64_t kMaxPage = 27 + 255 + 255 * 255;
    const int64_t size = mIn.Size();
    const int64_t start = std::max<int64_t>(0, size - kMaxPage);
    std::vector<uint8_t> tail(static_cast<size_t>(size - start));
    if (!mIn.Seek(start) || !mIn.ReadExact(tail.data(), static_cast<int64_t>(tail.size()))) return false;
    for (size_t at = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; at-- > 0;) {
      if (std::memcmp(&tail[at], "OggS", 4) != 0) continue;
      const size_t segments = tail[at + 26];
      if (at + 27 + segments > tail.size()) continue;
      size_t body = 0;
      for (size_t i = 0; i < segments; ++i) body += tail[at + 27 + i];
      if (at + 27 + segments + body != tail.size()) continue;
      return (tail[at + 5] & 0x04) != 0;
    }
    return false;
  }

  PcmFormat Format() const override { return mFormat; }

  int Read(int16_t* out, int frames) override {
    if (!mOpen || mEnded || frames <= 0) return 0;
    const int align = mFormat.BlockAlign();
    const int wanted = frames * align;
    int done = 0;
    int holes = 0;
    while (done < wanted) {
      int link = 0;
      const long got = ov_read(&mFile, reinterpret_cast<char*>(out) + done, wanted - done, &link);
      if (got == OV_HOLE && ++holes <= kMaxHolesPerRead) continue;
      if (got <= 0) {
        if (got < 0) mEnded = true;  // damaged beyond a hole: play what we had
        break;
      }
      if (link != mLink) {
        // A chained stream may change its format; we play the links that match.
        const vorbis_info* info = ov_info(&mFile, link);
        if (!info || info->channels != mFormat.channels || info->rate != mFormat.rate) {
          mEnded = true;
          break;
        }
        mLink = link;
      }
      done += static_cast<int>(got);
    }
    return done / align;
  }

  bool Seek(uint64_t frame) override {
    if (!mOpen) return false;
    mEnded = false;
    return ov_pcm_seek(&mFile, static_cast<ogg_int64_t>(frame)) == 0;
  }

 private:
  static size_t ReadCallback(void* ptr, size_t size, size_t count, void* self) {
    if (size == 0) return 0;
    const int64_t got = static_cast<OggDecoder*>(self)->mIn.ReadSome(
        ptr, static_cast<int64_t>(std::min<size_t>(size * count, 1u << 30)));
    return got < 0 ? 0 : static_cast<size_t>(got) / size;
  }

  static int SeekCallback(void* self, ogg_int64_t offset, int whence) {
    ByteCursor& in = static_cast<OggDecoder*>(self)->mIn;
    int64_t base = 0;
    if (whence == SEEK_CUR) base = in.Position();
    if (whence == SEEK_END) base = in.Size();
    return in.Seek(base + offset) ? 0 : -1;
  }

  static long TellCallback(void* self) { return static_cast<long>(static_cast<OggDecoder*>(self)->mIn.Position()); }

  ByteCursor mIn;
  OggVorbis_File mFile{};
  bool mOpen = false;
  bool mEnded = false;
  PcmFormat mFormat;
  int mLink = 0;
};

}  // namespace

std::optional<PcmData> DecodeOgg(ByteSource& source, std::string* error) {
  OggDecoder decoder(source);
  if (!decoder.Open(error)) return std::nullopt;
  const PcmFormat format = decoder.Format();
  const int64_t total = decoder.TotalFrames();
  if (total <= 0) return FailWith(error, "Ogg: the stream's length is unknown");
  if (total > kMaxPcmBytes / format.BlockAlign()) {
    return FailWith(error, "Ogg: longer than a sound may be");
  }
  PcmData pcm;
  pcm.format = format;
  // Grown as frames really decode: a lying header costs nothing.
  std::vector<int16_t> chunk(4096 * static_cast<size_t>(format.channels));
  int64_t frames = 0;
  try {
    while (frames < total) {
      const int want = static_cast<int>(std::min<int64_t>(4096, total - frames));
      const int got = decoder.Read(chunk.data(), want);
      if (got <= 0) break;
      const auto* bytes = reinterpret_cast<const uint8_t*>(chunk.data());
      pcm.bytes.insert(pcm.bytes.end(), bytes, bytes + got * format.BlockAlign());
      frames += got;
    }
  } catch (const std::bad_alloc&) {
    return FailWith(error, "Ogg: out of memory");
  }
  if (frames < total) {
    return FailWith(
        error, "Ogg: the stream ended after " + std::to_string(frames) + " of " + std::to_string(total) + " frames");
  }
  return pcm;
}

std::unique_ptr<PcmStream> OpenOggStream(ByteSourcePtr source, std::string* error) {
  return OwningPcmStream<OggDecoder>::Open(std::move(source), error);
}

}  // namespace platform
