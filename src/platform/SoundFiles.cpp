// Our own readers of WAV and AU files, and the cursor they read through.
#include "platform/SoundFiles.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/ByteCursor.h"

namespace platform {

// --- cursor ------------------------------------------------------------------------------

ByteCursor::ByteCursor(ByteSource& source) : mSource(source) {
  // A negative size or a failed seek to the start makes the cursor invalid for good; Seek and
  // ReadSome then refuse without touching the source.
  mSize = source.Size();
  mValid = mSize >= 0 && source.Seek(0);
}

bool ByteCursor::Seek(int64_t offset) {
  // An offset equal to the size is allowed and leaves nothing to read.
  if (!mValid || offset < 0 || offset > mSize) return false;
  if (!mSource.Seek(offset)) return false;
  mPosition = offset;
  return true;
}

int64_t ByteCursor::ReadSome(void* dst, int64_t bytes) {
  if (!mValid) return -1;
  // Requests past the end are cut to what remains, so a short count is a normal result here; -1 is
  // kept for an invalid cursor.
  bytes = std::min(bytes, Remaining());
  int64_t total = 0;
  auto* out = static_cast<uint8_t*>(dst);
  while (total < bytes) {
    // The source takes an int count, so large reads are split into pieces that fit one.
    const int chunk = static_cast<int>(std::min<int64_t>(bytes - total, 0x40000000));
    const int got = mSource.Read(out + total, chunk);
    if (got <= 0) break;
    // Caps the count in case the source reports more than was asked, which would push the total
    // and the position too far.
    total += std::min<int64_t>(got, bytes - total);
  }
  mPosition += total;
  return total;
}

bool ByteCursor::ReadExact(void* dst, int64_t bytes) {
  // The length is compared with what remains before reading, so a request that is too long moves
  // nothing. A source failing midway still leaves the position after the bytes it did deliver.
  return bytes >= 0 && bytes <= Remaining() && ReadSome(dst, bytes) == bytes;
}

// --- WAV ---------------------------------------------------------------------------------

namespace {

// Chunks handed to a visitor are read into memory only up to this size; larger ones
// (embedded pictures and the like) are skipped unseen.
constexpr uint32_t kMaxVisitedChunk = 1u << 20;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  // Each byte is widened to unsigned before shifting; a top byte of 0x80 or more shifted by 24 as
  // an int would run into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

std::string ChunkName(const uint8_t* id) {
  std::string name;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(id[i]);
    // Unprintable bytes become '?' so that a damaged id cannot garble the error message.
    name += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return "'" + name + "'";
}

// Printable ASCII, space included, since ids such as "fmt " are padded with it. ScanWav uses this
// to tell a real chunk start from a pad byte.
bool IsChunkId(const uint8_t* id) {
  for (int i = 0; i < 4; ++i) {
    if (id[i] < 0x20 || id[i] > 0x7E) return false;
  }
  return true;
}

std::string FormatText(const PcmFormat& f) {
  return std::to_string(f.channels) + " channels, " + std::to_string(f.rate) + " Hz, " + std::to_string(f.bits) +
         " bits";
}

struct WavLayout {
  PcmFormat format;
  int64_t dataOffset = 0;
  uint32_t dataBytes = 0;
  uint8_t key = 0;
};

// Walks the chunks up to "data" and leaves the cursor at its first byte. A
// "data" chunk met before any "fmt " is noted and the walk goes on to the
// format, which describes it wherever it lies; without one the defaults stand.
// The walk only ever moves forward by at least a chunk header, so it ends on
// any input.
bool ScanWav(ByteCursor& in, std::string* error, const WavChunkVisitor& visitor, WavLayout* layout) {
  if (!in.Valid()) return Refuse(error, "WAV: the file cannot tell its size or seek");
  uint8_t head[12];
  if (!in.ReadExact(head, 12)) return Refuse(error, "WAV: shorter than a RIFF header");
  if (std::memcmp(head, "RIFF", 4) != 0) return Refuse(error, "WAV: no RIFF signature");
  if (std::memcmp(head + 8, "WAVE", 4) != 0) return Refuse(error, "WAV: not a WAVE file");

  // The defaults for a file without "fmt ": mono, 22050 Hz, 16 bits.
  PcmFormat format{1, 22050, 16};
  uint8_t key = 0;
  bool formatSeen = false;
  std::optional<WavLayout> data;  // a "data" chunk that came before the format
  // Takes the format and key known at the moment of the call, not those stored with the chunk. A
  // "data" chunk noted early thus gets what was read after it.
  const auto found = [&](WavLayout at) {
    at.format = format;
    at.key = key;
    *layout = at;
    return in.Seek(at.dataOffset) || Refuse(error, "WAV: read error at offset " + std::to_string(at.dataOffset));
  };
  int64_t position = 12;
  // Fewer than 8 bytes cannot hold a chunk header, so a short tail is ignored and not treated as
  // an error.
  while (in.Size() - position >= 8) {
    uint8_t header[8];
    if (!in.Seek(position) || !in.ReadExact(header, 8)) {
      return Refuse(error, "WAV: read error at offset " + std::to_string(position));
    }
    const uint32_t chunkSize = Le32(header + 4);
    const int64_t body = position + 8;
    const int64_t left = in.Size() - body;
    const std::string where = ChunkName(header) + " at offset " + std::to_string(position);

    if (std::memcmp(header, "fmt ", 4) == 0) {
      uint8_t f[16];
      if (chunkSize < 16) {
        return Refuse(error, "WAV: " + where + " has " + std::to_string(chunkSize) + " bytes, 16 needed");
      }
      if (!in.ReadExact(f, 16)) return Refuse(error, "WAV: " + where + " is cut off");
      const uint16_t tag = Le16(f);
      if (tag != 1) {
        return Refuse(error, "WAV: format tag " + std::to_string(tag) + " is not PCM");
      }
      // Channels, rate and bits are taken from the chunk; byte rate and block size are left out
      // because PcmFormat computes them. The cap on the rate keeps a huge value from turning
      // negative in an int, and IsPlayable then refuses it.
      format = PcmFormat{Le16(f + 2), static_cast<int>(std::min<uint32_t>(Le32(f + 4), 1u << 30)), Le16(f + 14)};
      if (!format.IsPlayable()) {
        return Refuse(error, "WAV: unsupported PCM format (" + FormatText(format) + ")");
      }
      formatSeen = true;
      // With the samples already located, the walk ends here. A "xor " chunk must therefore come
      // before this point to have any effect.
      if (data) return found(*data);
    } else if (std::memcmp(header, "xor ", 4) == 0) {
      // The first byte is the key that ApplyKey later uses on the samples. An empty chunk leaves
      // the key as it was.
      if (chunkSize >= 1 && !in.ReadExact(&key, 1)) {
        return Refuse(error, "WAV: " + where + " is cut off");
      }
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (data) {
        // Only the first "data" chunk is the sound.
      } else if (chunkSize > left) {
        return Refuse(error, "WAV: " + where + " claims " + std::to_string(chunkSize) + " bytes, the file has " +
                                 std::to_string(left) + " left");
      } else if (chunkSize > kMaxPcmBytes) {
        return Refuse(error, "WAV: " + where + " is larger than a sound may be");
      } else if (formatSeen) {
        // Format and samples are both known, so the walk stops; chunks after this one are not seen
        // by the visitor.
        return found(WavLayout{format, body, chunkSize, key});
      } else {
        data = WavLayout{format, body, chunkSize, key};
      }
    } else if (visitor && chunkSize <= kMaxVisitedChunk && chunkSize <= left) {
      std::vector<uint8_t> bytes(chunkSize);
      if (!in.ReadExact(bytes.data(), chunkSize)) {
        return Refuse(error, "WAV: read error in " + where);
      }
      if (!visitor(reinterpret_cast<const char*>(header), bytes)) {
        return Refuse(error, "WAV: " + where + " refused");
      }
    }

    // RIFF pads odd chunks to even sizes, but the sound cache writes its "dep " chunk
    // without the pad byte: take the unpadded offset when a chunk id starts there.
    int64_t next = body + chunkSize;
    // An odd chunk of 5 bytes at offset 12 has its body at 20 and ends at 25. If four printable
    // bytes start at 25, the next chunk is there; otherwise 25 is taken as the pad and the walk
    // goes on at 26.
    if ((chunkSize & 1) != 0 && in.Size() - next >= 4) {
      uint8_t id[4];
      if (!in.Seek(next) || !in.ReadExact(id, 4)) {
        return Refuse(error, "WAV: read error at offset " + std::to_string(next));
      }
      if (!IsChunkId(id)) ++next;
    }
    position = next;
  }
  // Reached with data only when no "fmt " followed it, so the defaults describe the samples.
  if (data) return found(*data);
  return Refuse(error, "WAV: no 'data' chunk");
}

void ApplyKey(uint8_t* bytes, size_t count, uint8_t key) {
  // XOR with zero changes nothing, so files without a key skip the loop. Otherwise each byte is
  // flipped in place: 0x5A with key 0x0F becomes 0x55.
  if (key == 0) return;
  for (size_t i = 0; i < count; ++i) bytes[i] ^= key;
}

}  // namespace

std::optional<PcmData> ReadWav(ByteSource& source, std::string* error, const WavChunkVisitor& visitor) {
  ByteCursor in(source);
  WavLayout layout;
  if (!ScanWav(in, error, visitor, &layout)) return std::nullopt;
  PcmData pcm;
  pcm.format = layout.format;
  try {
    pcm.bytes.resize(layout.dataBytes);
  } catch (const std::bad_alloc&) {
    return FailWith(error, "WAV: out of memory");
  }
  // No seek is needed, since ScanWav has left the cursor on the first sample byte.
  if (!in.ReadExact(pcm.bytes.data(), layout.dataBytes)) {
    return FailWith(error, "WAV: read error in the 'data' chunk");
  }
  ApplyKey(pcm.bytes.data(), pcm.bytes.size(), layout.key);
  return pcm;
}

namespace {

// Reads frames from the source on demand, where ReadWav loads them all. Open must succeed before
// Read, as it fills the layout and the frame count.
class WavStream : public PcmStream {
 public:
  explicit WavStream(ByteSourcePtr source) : mSource(std::move(source)), mIn(*mSource) {}

  bool Open(std::string* error) {
    if (!ScanWav(mIn, error, {}, &mLayout)) return false;
    // Rounds down, so a partial frame at the end is dropped: 10 bytes at 4 bytes a frame give 2
    // frames.
    mFrames = mLayout.dataBytes / static_cast<uint32_t>(mLayout.format.BlockAlign());
    return true;
  }

  // Reports 16 bits whatever the file holds, because Read widens 8-bit samples.
  PcmFormat Format() const override { return PcmFormat{mLayout.format.channels, mLayout.format.rate, 16}; }

  int Read(int16_t* out, int frames) override {
    const int align = mLayout.format.BlockAlign();
    // mFrame never exceeds mFrames, as Seek clamps it and Read adds at most the difference, so the
    // unsigned subtraction cannot wrap. A negative request counts as zero.
    const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(std::max(frames, 0)), mFrames - mFrame);
    if (count == 0) return 0;
    mRaw.resize(count * align);
    // The byte position is worked out from mFrame on each call, so Seek only has to change the
    // frame number. A failed read returns 0, just like the end, and leaves mFrame where it was.
    if (!mIn.Seek(mLayout.dataOffset + static_cast<int64_t>(mFrame) * align) ||
        !mIn.ReadExact(mRaw.data(), static_cast<int64_t>(mRaw.size()))) {
      return 0;
    }
    ApplyKey(mRaw.data(), mRaw.size(), mLayout.key);
    const size_t samples = count * mLayout.format.channels;
    if (mLayout.format.bits == 8) {
      // Unsigned bytes are centred and scaled to 16 bits: 0 becomes -32768, 128 becomes 0 and 255
      // becomes 32512.
      for (size_t i = 0; i < samples; ++i) out[i] = static_cast<int16_t>((mRaw[i] - 128) * 256);
    } else {
      // The file's little-endian samples are copied as they lie, which relies on the host having
      // the same byte order.
      std::memcpy(out, mRaw.data(), samples * 2);
    }
    mFrame += count;
    return static_cast<int>(count);
  }

  bool Seek(uint64_t frame) override {
    // A frame past the end is moved to the end, where Read returns 0; seeking itself does not
    // fail.
    mFrame = std::min<uint64_t>(frame, mFrames);
    return true;
  }

 private:
  ByteSourcePtr mSource;  // declared first: the cursor holds a reference to it
  ByteCursor mIn;
  WavLayout mLayout;
  uint64_t mFrames = 0;
  uint64_t mFrame = 0;
  std::vector<uint8_t> mRaw;
};

// The first four bytes, with the source put back at its start.
bool Sniff(ByteSource& source, char magic[4]) {
  // A file shorter than four bytes leaves zeros in the rest, so it matches no signature and is not
  // an error here.
  std::memset(magic, 0, 4);
  if (!source.Seek(0)) return false;
  int got = 0;
  // A source may deliver fewer bytes than asked, so reading goes on until four are there or it
  // gives none.
  while (got < 4) {
    const int n = source.Read(magic + got, 4 - got);
    if (n <= 0) break;
    got += n;
  }
  return source.Seek(0);
}

}  // namespace

std::unique_ptr<PcmStream> OpenWavStream(ByteSourcePtr source, std::string* error) {
  if (!source) {
    Refuse(error, "no file");
    return nullptr;
  }
  auto stream = std::make_unique<WavStream>(std::move(source));
  if (!stream->Open(error)) return nullptr;
  return stream;
}

std::unique_ptr<PcmStream> OpenPcmStream(ByteSourcePtr source, std::string* error) {
  char magic[4];
  if (!source || !Sniff(*source, magic)) {
    Refuse(error, "cannot read the file");
    return nullptr;
  }
  if (std::memcmp(magic, "RIFF", 4) == 0) return OpenWavStream(std::move(source), error);
  if (std::memcmp(magic, "OggS", 4) == 0) return OpenOggStream(std::move(source), error);
  // Anything without a known signature goes to the MP3 reader, which has the last word on whether
  // the file is usable.
  return OpenMp3Stream(std::move(source), error);
}

// The whole-file counterpart of OpenPcmStream: it decodes everything into memory, leaves the
// source with the caller, and also takes AU.
std::optional<PcmData> DecodeSoundFile(ByteSource& source, std::string* error) {
  char magic[4];
  if (!Sniff(source, magic)) return FailWith(error, "cannot read the file");
  if (std::memcmp(magic, "RIFF", 4) == 0) return ReadWav(source, error);
  if (std::memcmp(magic, "OggS", 4) == 0) return DecodeOgg(source, error);
  if (std::memcmp(magic, ".snd", 4) == 0) return ReadAu(source, error);
  return DecodeMp3(source, error);
}

// --- AU ----------------------------------------------------------------------------------

int16_t MuLawSample(uint8_t byte) {
  // The top bit gives the sign, set meaning positive. Setting it in u folds both halves onto
  // 0x80..0xFF, so one chain of ranges serves both.
  const int sign = byte >= 0x80 ? 1 : -1;
  const int u = byte | 0x80;
  int m;
  if (u == 0x80) {
    m = 255;
  } else if (u >= 0xF0) {
    m = (0xFF - u) * 2;
  } else if (u >= 0xE0) {
    m = (0xEF - u) * 4 + 32;
  } else if (u >= 0xD0) {
    m = (0xDF - u) * 8 + 96;
  } else if (u >= 0xC0) {
    m = (0xCF - u) * 16 + 224;
  } else if (u >= 0xB0) {
    m = (0xBF - u) * 32 + 480;
  } else if (u >= 0xA0) {
    m = (0xAF - u) * 64 + 992;
  } else if (u >= 0x90) {
    // Each range of 16 codes has twice the step of the one above it. Byte 0x95 gives (0x9F - 0x95)
    // * 128 + 2016 = 3296, and 0x15 gives the same magnitude with a minus sign.
    m = (0x9F - u) * 128 + 2016;
  } else {
    m = (0x8F - u) * 256 + 4064;
  }
  // The factor 4 brings the magnitude to 16-bit scale: 3296 becomes 13184. A negative result
  // passes through uint16_t and comes back the same, -13184 by way of 52352.
  return static_cast<int16_t>(static_cast<uint16_t>(m * sign * 4));
}

std::optional<PcmData> ReadAu(ByteSource& source, std::string* error) {
  ByteCursor in(source);
  if (!in.Valid()) return FailWith(error, "AU: the file cannot tell its size or seek");
  uint8_t h[24];
  if (!in.ReadExact(h, 24)) return FailWith(error, "AU: shorter than its header");
  if (std::memcmp(h, ".snd", 4) != 0) return FailWith(error, "AU: no '.snd' signature");
  const uint32_t offset = Be32(h + 4);
  const uint32_t dataSize = Be32(h + 8);
  const uint32_t encoding = Be32(h + 12);
  const uint32_t rate = Be32(h + 16);
  const uint32_t channels = Be32(h + 20);

  // The samples cannot start inside the 24-byte header, though they may start later, and what lies
  // between is skipped. An offset equal to the file size passes and means no data.
  if (offset < 24 || offset > in.Size()) {
    return FailWith(error, "AU: data offset " + std::to_string(offset) + " is outside the file");
  }
  const int64_t left = in.Size() - offset;
  // All ones means "to the end of the file".
  const int64_t dataBytes = dataSize == 0xFFFFFFFFu ? left : static_cast<int64_t>(dataSize);
  // Compared in 64 bits, and before any allocation, so a false size in the header cannot ask for
  // more memory than the file justifies.
  if (dataBytes > left) {
    return FailWith(
        error, "AU: header claims " + std::to_string(dataSize) + " data bytes, the file has " + std::to_string(left));
  }
  if (encoding != 1 && encoding != 2) {
    return FailWith(error, "AU: encoding " + std::to_string(encoding) + " is not supported (1 mu-law, 2 8-bit linear)");
  }
  PcmData pcm;
  // Both values are capped before they become ints, so oversized ones stay positive and IsPlayable
  // refuses them.
  pcm.format = PcmFormat{static_cast<int>(std::min<uint32_t>(channels, 1u << 30)),
                         static_cast<int>(std::min<uint32_t>(rate, 1u << 30)), encoding == 1 ? 16 : 8};
  if (!pcm.format.IsPlayable()) {
    return FailWith(error, "AU: unsupported format (" + FormatText(pcm.format) + ")");
  }
  // Each mu-law byte expands to one 16-bit sample, so 1000 bytes become 2000; linear bytes keep
  // their count. The limit applies to the expanded size.
  const int64_t pcmBytes = encoding == 1 ? dataBytes * 2 : dataBytes;
  if (pcmBytes > kMaxPcmBytes) return FailWith(error, "AU: larger than a sound may be");

  std::vector<uint8_t> raw;
  try {
    raw.resize(static_cast<size_t>(dataBytes));
    pcm.bytes.resize(static_cast<size_t>(pcmBytes));
  } catch (const std::bad_alloc&) {
    return FailWith(error, "AU: out of memory");
  }
  // Reading the header left the cursor at 24, so it has to be moved to the data offset first.
  if (!in.Seek(offset) || !in.ReadExact(raw.data(), dataBytes)) {
    return FailWith(error, "AU: read error in the data");
  }
  if (encoding == 1) {
    for (size_t i = 0; i < raw.size(); ++i) {
      const uint16_t s = static_cast<uint16_t>(MuLawSample(raw[i]));
      // Samples are stored low byte first, as PcmFormat requires, whatever the host's order: 13184
      // is 0x3380 and becomes 0x80, 0x33.
      pcm.bytes[i * 2] = static_cast<uint8_t>(s & 0xFF);
      pcm.bytes[i * 2 + 1] = static_cast<uint8_t>(s >> 8);
    }
  } else {
    // AU's linear bytes are signed; 8-bit PCM in a buffer is unsigned around 128.
    for (size_t i = 0; i < raw.size(); ++i) pcm.bytes[i] = static_cast<uint8_t>(raw[i] ^ 0x80);
  }
  return pcm;
}

}  // namespace platform
