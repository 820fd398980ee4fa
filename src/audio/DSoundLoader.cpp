// Sound files for the sound manager: a name without extension becomes the static
// buffer of an id. The readers are tried in a fixed order: the decoded copy in the
// WAV cache, ".wav", ".mp3" (only with the sample library), ".ogg" and ".au".
// Decoded sounds are written back to the cache as WAV files whose "dep " chunk
// names the source and its time stamp (a changed source makes the copy stale) and
// whose "xor " chunk gives the key the samples are scrambled with.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "audio/DSoundManager.h"
#include "audio/WavWriter.h"
#include "base/Common.h"
#include "files/FileUtils.h"
#include "files/PakInterface.h"
#include "platform/Platform.h"

namespace Kiln {

using wav::PutId;
using wav::PutU16;
using wav::PutU32;

namespace {

constexpr uint8_t kCacheKey = 0x6D;

platform::FileSystem* Files() { return platform::HasCurrent() ? platform::Current().files.get() : nullptr; }

// The source's last-write time on disk as a Windows file time; 0 when the file is
// not on disk (a source only in the resource pack stays valid that way).
uint64_t SourceFileTime(const std::string& fileName) {
  platform::FileSystem* files = Files();
  if (files == nullptr) return 0;
  const std::optional<platform::FileTime> time = files->LastWrite(fileName);
  return time ? time->windowsTicks : 0;
}

// Relative names get a cache file; absolute ones ("\x", "/x", "C:x") do not.
bool IsCacheableName(const std::string& name) {
  return name.size() > 2 && name[0] != '\\' && name[0] != '/' && name[1] != ':';
}

}  // namespace

struct DSoundManager::LoadedSound {
  std::unique_ptr<platform::SoundBuffer> buffer;
  uint32_t size = 0;
};

// --- LoadSound ----------------------------------------------------------------------

bool DSoundManager::LoadSound(unsigned int id, const std::string& fileName) {
  if (id >= kMaxSourceSounds) return false;
  ReleaseSound(id);
  if (mDevice == nullptr) return true;

  // Decoding runs without the manager's lock, so the main thread keeps playing
  // while the loading thread works; the finished sound is put in place at once.
  LoadedSound sound;
  std::string cachePath;
  if (IsCacheableName(fileName)) {
    cachePath = GetCacheFolder() + fileName + ".wav";
    if (ReadWaveFile(cachePath, &sound)) {
      InstallSound(id, fileName, &sound);
      return true;
    }
    MakeDirectories(GetFileDirectory(cachePath));
  }

  if (ReadWaveFile(fileName + ".wav", &sound)) {
    InstallSound(id, fileName, &sound);
    return true;
  }

  struct Decoder {
    const char* extension;
    bool (DSoundManager::*read)(const std::string&, LoadedSound*);
  };
  const Decoder decoders[] = {
      {".mp3", &DSoundManager::ReadMp3File},
      {".ogg", &DSoundManager::ReadOggFile},
      {".au", &DSoundManager::ReadAUFile},
  };
  for (const Decoder& decoder : decoders) {
    if (decoder.read == &DSoundManager::ReadMp3File && !mUseFMod) continue;
    const std::string source = fileName + decoder.extension;
    if ((this->*decoder.read)(source, &sound)) {
      if (!cachePath.empty()) WriteWavCache(cachePath, sound, source);
      InstallSound(id, fileName, &sound);
      return true;
    }
  }
  return false;
}

void DSoundManager::InstallSound(unsigned int id, const std::string& fileName, LoadedSound* sound) {
  std::lock_guard<CriticalSection> guard(mCritSect);
  mSourceSounds[id] = std::move(sound->buffer);
  mSourceFileNames[id] = fileName;
  mSourceDataSizes[id] = sound->size;
}

// --- readers ------------------------------------------------------------------------

bool DSoundManager::FillBuffer(const platform::PcmFormat& format, const uint8_t* bytes, uint32_t size,
                               LoadedSound* out) {
  std::unique_ptr<platform::SoundBuffer> buffer;
  if (mDevice->CreateBuffer(format, size, &buffer) != platform::kOk || !buffer) return false;
  void* region = nullptr;
  uint32_t regionBytes = 0;
  void* second = nullptr;
  uint32_t secondBytes = 0;
  if (buffer->Lock(0, size, &region, &regionBytes, &second, &secondBytes) != platform::kOk) {
    return false;
  }
  std::memcpy(region, bytes, std::min(regionBytes, size));
  if (buffer->Unlock() != platform::kOk || regionBytes != size) return false;
  out->buffer = std::move(buffer);
  out->size = size;
  return true;
}

// Plain WAV files and cache files alike.
bool DSoundManager::ReadWaveFile(const std::string& fileName, LoadedSound* out) {
  std::unique_ptr<ByteSource> file = OpenFileSource(fileName);
  if (!file) return false;
  bool stale = false;
  const auto visitDep = [&stale](const char id[4], const std::vector<uint8_t>& body) {
    if (std::memcmp(id, "dep ", 4) != 0) return true;
    // u16 name length, the name, the source's file time (8 bytes).
    if (body.size() < 2) return !(stale = true);
    const size_t length = body[0] | (body[1] << 8);
    if (body.size() < 2 + length + 8) return !(stale = true);
    const std::string source(body.begin() + 2, body.begin() + 2 + static_cast<long>(length));
    uint64_t stored = 0;
    for (int i = 7; i >= 0; --i) stored = (stored << 8) | body[2 + length + i];
    stale = stored != SourceFileTime(source);
    return !stale;
  };
  std::string error;
  const std::optional<platform::PcmData> pcm = platform::ReadWav(*file, &error, visitDep);
  file.reset();
  if (!pcm) {
    if (!stale) DebugPrintf("Sound file %s not read: %s\n", fileName.c_str(), error.c_str());
    return false;
  }
  return FillBuffer(pcm->format, pcm->bytes.data(), static_cast<uint32_t>(pcm->bytes.size()), out);
}

bool DSoundManager::DecodeFile(const std::string& fileName, Decoder decode, LoadedSound* out) {
  std::unique_ptr<ByteSource> file = OpenFileSource(fileName);
  if (!file) return false;
  std::string error;
  const std::optional<platform::PcmData> pcm = decode(*file, &error);
  file.reset();
  if (!pcm) {
    DebugPrintf("Sound file %s not read: %s\n", fileName.c_str(), error.c_str());
    return false;
  }
  return FillBuffer(pcm->format, pcm->bytes.data(), static_cast<uint32_t>(pcm->bytes.size()), out);
}

bool DSoundManager::ReadOggFile(const std::string& fileName, LoadedSound* out) {
  return DecodeFile(fileName, platform::DecodeOgg, out);
}

bool DSoundManager::ReadAUFile(const std::string& fileName, LoadedSound* out) {
  return DecodeFile(fileName, platform::ReadAu, out);
}

// ".mp3" effects come with the sample library, as they always have. Decoding needs
// none of the library's state, so the loading thread does not share it with the
// music player on the main thread.
bool DSoundManager::ReadMp3File(const std::string& fileName, LoadedSound* out) {
  return DecodeFile(fileName, platform::DecodeMp3, out);
}

// --- the cache ----------------------------------------------------------------------

bool DSoundManager::WriteWavCache(const std::string& cachePath, const LoadedSound& sound,
                                  const std::string& sourceName) {
  platform::FileSystem* files = Files();
  if (cachePath.empty() || files == nullptr || !sound.buffer) return false;
  platform::SoundBuffer& buffer = *sound.buffer;
  void* region = nullptr;
  uint32_t regionBytes = 0;
  void* second = nullptr;
  uint32_t secondBytes = 0;
  if (buffer.Lock(0, sound.size, &region, &regionBytes, &second, &secondBytes) != platform::kOk) {
    return false;
  }

  const platform::PcmFormat format = buffer.Format();
  const uint32_t nameLength = static_cast<uint32_t>(sourceName.size()) & 0xFFFF;
  std::vector<uint8_t> file;
  file.reserve(64 + nameLength + regionBytes);
  wav::PutHeader(file, regionBytes + 36, format);  // the "dep " and "xor " chunks are not counted
  PutId(file, "dep ");
  PutU32(file, nameLength + 10);
  PutU16(file, nameLength);
  file.insert(file.end(), sourceName.begin(), sourceName.begin() + nameLength);
  const uint64_t time = SourceFileTime(sourceName);
  PutU32(file, static_cast<uint32_t>(time));
  PutU32(file, static_cast<uint32_t>(time >> 32));
  PutId(file, "xor ");
  PutU32(file, 1);
  file.push_back(kCacheKey);
  PutId(file, "data");
  PutU32(file, regionBytes);
  const uint8_t* pcm = static_cast<const uint8_t*>(region);
  for (uint32_t i = 0; i < regionBytes; ++i) file.push_back(pcm[i] ^ kCacheKey);
  const bool unlocked = buffer.Unlock() == platform::kOk;

  wav::WriteWholeFile(cachePath, file);
  return unlocked;
}

}  // namespace Kiln
