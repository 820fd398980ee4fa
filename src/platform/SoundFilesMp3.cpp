// MP3 through libmpg123, reading a byte source through replaced reader callbacks.
#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>

#include "platform/ByteCursor.h"
#include "platform/SoundFiles.h"

namespace platform {

namespace {

// The call_once makes simultaneous first callers wait for one mpg123_init. Its result is kept, so
// a failed start is reported to later callers and not tried again.
bool InitLibrary() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = mpg123_init() == MPG123_OK; });
  return ok;
}

// Open has to succeed before Read or Seek do anything. The library holds this object's address for
// its callbacks, which is why the decoder cannot be copied.
class Mp3Decoder : public PcmStream {
 public:
  explicit Mp3Decoder(ByteSource& source) : mIn(source) {}
  // Open can fail with a handle made but no file opened on it, so the close depends on mOpen and
  // the delete does not.
  ~Mp3Decoder() override {
    if (mHandle) {
      if (mOpen) mpg123_close(mHandle);
      mpg123_delete(mHandle);
    }
  }
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  bool Open(std::string* error) {
    if (!mIn.Valid()) return Refuse(error, "MP3: the file cannot tell its size or seek");
    if (!InitLibrary()) return Refuse(error, "MP3: the decoder did not start");
    int code = MPG123_OK;
    mHandle = mpg123_new(nullptr, &code);
    if (!mHandle) return Refuse(error, "MP3: the decoder did not start");
    mpg123_param(mHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // 16-bit output at whatever rate and channel count the file has.
    mpg123_format_none(mHandle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
      mpg123_format(mHandle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    // The callbacks must be in place before the open, which already reads through them; the
    // pointer given here comes back as their self argument.
    if (mpg123_replace_reader_handle(mHandle, &ReadCallback, &SeekCallback, nullptr) != MPG123_OK ||
        mpg123_open_handle(mHandle, this) != MPG123_OK) {
      return Refuse(error, std::string("MP3: ") + mpg123_strerror(mHandle));
    }
    // Set before the format checks, so that a refusal below still gets the library's close from
    // the destructor.
    mOpen = true;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK) {
      return Refuse(error, std::string("MP3: no audio frames (") + mpg123_strerror(mHandle) + ")");
    }
    mFormat = PcmFormat{channels, static_cast<int>(rate), 16};
    if (!mFormat.IsPlayable() || encoding != MPG123_ENC_SIGNED_16) {
      return Refuse(error, "MP3: unsupported format");
    }
    // Later format changes would be converted silently otherwise; we stop at one.
    mpg123_format_none(mHandle);
    mpg123_format(mHandle, rate, channels, MPG123_ENC_SIGNED_16);
    return true;
  }

  PcmFormat Format() const override { return mFormat; }

  int Read(int16_t* out, int frames) override {
    if (!mOpen || mEnded || frames <= 0) return 0;
    // Counted in bytes, as mpg123_read does: 100 stereo frames of 16 bits are 400.
    const size_t wanted = static_cast<size_t>(frames) * mFormat.BlockAlign();
    size_t done = 0;
    while (done < wanted) {
      size_t got = 0;
      const int code = mpg123_read(mHandle, reinterpret_cast<unsigned char*>(out) + done, wanted - done, &got);
      // Added before the code is looked at, since the call that reports the end can also deliver
      // bytes.
      done += got;
      if (code == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        mpg123_getformat(mHandle, &rate, &channels, &encoding);
        // The library also announces the format when nothing differs from mFormat; reading then
        // goes on. A real change ends the stream, and the frames before it are still returned.
        if (rate != mFormat.rate || channels != mFormat.channels) {
          mEnded = true;
          break;
        }
        continue;
      }
      if (code != MPG123_OK) {
        mEnded = true;  // the end, or a file damaged past resyncing
        break;
      }
      // Success without bytes would otherwise loop forever. mEnded stays false, so a later Read
      // tries again.
      if (got == 0) break;
    }
    return static_cast<int>(done / mFormat.BlockAlign());
  }

  // Clearing mEnded lets a stream that has played out be rewound and read again.
  bool Seek(uint64_t frame) override {
    if (!mOpen) return false;
    mEnded = false;
    return mpg123_seek(mHandle, static_cast<off_t>(frame), SEEK_SET) >= 0;
  }

 private:
  static ssize_t ReadCallback(void* self, void* buffer, size_t bytes) {
    const int64_t got =
        static_cast<Mp3Decoder*>(self)->mIn.ReadSome(buffer, static_cast<int64_t>(std::min<size_t>(bytes, 1u << 30)));
    // Zero tells the library the input has ended, -1 that reading failed.
    return got < 0 ? -1 : static_cast<ssize_t>(got);
  }

  static off_t SeekCallback(void* self, off_t offset, int whence) {
    ByteCursor& in = static_cast<Mp3Decoder*>(self)->mIn;
    int64_t base = 0;
    if (whence == SEEK_CUR) base = in.Position();
    if (whence == SEEK_END) base = in.Size();
    // SEEK_SET leaves base at 0. From the end of a 1000-byte file, offset -128 gives position 872.
    return in.Seek(base + offset) ? static_cast<off_t>(in.Position()) : -1;
  }

  ByteCursor mIn;
  mpg123_handle* mHandle = nullptr;
  bool mOpen = false;
  bool mEnded = false;
  PcmFormat mFormat;
};

}  // namespace

std::optional<PcmData> DecodeMp3(ByteSource& source, std::string* error) {
  Mp3Decoder decoder(source);
  if (!decoder.Open(error)) return std::nullopt;
  PcmData pcm;
  pcm.format = decoder.Format();
  const int align = pcm.format.BlockAlign();
  // Sized in samples, not frames: stereo needs 9216 for 4608 frames.
  std::vector<int16_t> chunk(4608 * static_cast<size_t>(pcm.format.channels));
  try {
    for (;;) {
      const int got = decoder.Read(chunk.data(), 4608);
      if (got <= 0) break;
      // Tested before the append, so the result never exceeds the limit; exactly kMaxPcmBytes
      // still passes.
      if (pcm.bytes.size() + static_cast<size_t>(got) * align > kMaxPcmBytes) {
        return FailWith(error, "MP3: longer than a sound may be");
      }
      const auto* bytes = reinterpret_cast<const uint8_t*>(chunk.data());
      pcm.bytes.insert(pcm.bytes.end(), bytes, bytes + static_cast<size_t>(got) * align);
    }
  } catch (const std::bad_alloc&) {
    return FailWith(error, "MP3: out of memory");
  }
  // Read gives 0 for damage as well as for the end, so whatever decoded before is kept and only an
  // empty result fails.
  if (pcm.bytes.empty()) return FailWith(error, "MP3: no audio decoded");
  return pcm;
}

std::unique_ptr<PcmStream> OpenMp3Stream(ByteSourcePtr source, std::string* error) {
  return OwningPcmStream<Mp3Decoder>::Open(std::move(source), error);
}

}  // namespace platform
