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
    // The decoder plays a file cut short inside a page as a shorter sound without
    // a word. A stream whose last page lacks the end-of-stream flag, or which other
    // bytes follow (a tag, padding), decodes whole and is played.
    const Ending ending = WalkPages();
    if (ending.cutInPage) {
      return Refuse(error, "Ogg: the file is cut short inside a page (" +
                               std::string(ending.endFlag ? "" : "no end-of-stream page, ") +
                               std::to_string(ending.after) + " bytes after the stream's end)");
    }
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

  // How the file ends, from a walk over its pages from the first: where the last
  // whole page ends, whether it is marked as the stream's last, and whether the
  // bytes after it are the start of a page that the file cuts off. Bytes that are
  // no page are passed over up to the next page, if any.
  struct Ending {
    bool cutInPage = false;
    bool endFlag = false;
    int64_t after = 0;  // bytes after the last whole page
  };
  Ending WalkPages() {
    Ending ending;
    const int64_t size = mIn.Size();
    int64_t at = 0, wholeEnd = 0;
    uint8_t page[27 + 255];
    while (at < size) {
      const int64_t left = size - at;
      const int64_t head = std::min<int64_t>(left, 27);
      if (!mIn.Seek(at) || !mIn.ReadExact(page, head)) break;
      if (std::memcmp(page, "OggS", static_cast<size_t>(std::min<int64_t>(head, 4))) != 0) {
        at = FindPage(at + 1);
        continue;
      }
      const int segments = head == 27 ? page[26] : 0;
      if (head < 27 || left < 27 + segments || !mIn.ReadExact(page + 27, segments)) {
        ending.cutInPage = true;
        break;
      }
      int64_t length = 27 + segments;
      for (int i = 0; i < segments; ++i) length += page[27 + i];
      if (length > left) {
        ending.cutInPage = true;
        break;
      }
      ending.endFlag = (page[5] & 0x04) != 0;
      at += length;
      wholeEnd = at;
    }
    ending.after = size - wholeEnd;
    return ending;
  }

  // The next "OggS" at or after `from`, or the file's size.
  int64_t FindPage(int64_t from) {
    std::vector<uint8_t> block(64 * 1024);
    while (mIn.Seek(from)) {
      const int64_t got = mIn.ReadSome(block.data(), static_cast<int64_t>(block.size()));
      if (got < 4) break;
      for (int64_t i = 0; i + 4 <= got; ++i)
        if (std::memcmp(&block[static_cast<size_t>(i)], "OggS", 4) == 0) return from + i;
      from += got - 3;
    }
    return mIn.Size();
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
