// The music engine over the mixer, and the two libraries the music players call.
//
// Sections, in order:
//   samples; engine: construction; engine: playing handles; engine: samples;
//   the streaming player's library; the sample player's library.
#include "platform/Music.h"

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cstring>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/ByteCursor.h"
#include "platform/Mixer.h"

namespace platform {

namespace {

// Frames decoded ahead per refill of a track: about 46 ms at 44100 Hz.
constexpr int kStageFrames = 2048;
// In percent, so SetAmplify can raise a module to four times its level; the mixer's limiter turns
// the sum down if that passes the ceiling.
constexpr int kMaxAmplify = 400;

int ClampVolume(int volume) { return std::clamp(volume, 0, 100); }

// The module library reports what it had to mend while loading (a file cut
// short, a pattern out of range) to a log stream; the first line is kept.
class FirstLineBuf : public std::streambuf {
 public:
  // Empty as long as the library has reported nothing, which is how ModuleStream::Open tells a
  // whole module from a mended one.
  const std::string& Line() const { return mLine; }

 protected:
  // No put area is ever set, so single characters arrive here one by one. not_eof turns the result
  // into something other than eof, which a stream would take as a failed write.
  int overflow(int c) override {
    if (c != traits_type::eof()) Take(static_cast<char>(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* text, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) Take(text[i]);
    return n;
  }

 private:
  // A newline ends the line only once it holds text, so leading blank lines are skipped: "\n\nbad
  // order\nmore" leaves "bad order". Text past 200 characters is dropped, which bounds the error
  // message.
  void Take(char c) {
    if (c == '\n')
      mLineDone = !mLine.empty();
    else if (!mLineDone && mLine.size() < 200)
      mLine.push_back(c);
  }
  std::string mLine;
  bool mLineDone = false;
};

// Little-endian read that gives 0 when the four bytes do not all lie inside the file, so the walk
// in ModuleCutShort can read fields without a bounds test each. Bytes 34 12 00 00 give 0x1234.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size()
             ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24
             : 0;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return at + 2 <= b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0;
}

// A module rendered by libopenmpt as 16-bit stereo at the mixer's rate. Open must have returned
// true before any other method but Format is called, since they use mModule without a test.
class ModuleStream : public PcmStream {
 public:
  bool Open(const std::vector<uint8_t>& bytes, std::string* error) {
    // Checked before the library sees the bytes, because it would load such a file without
    // reporting anything to the log.
    if (ModuleCutShort(bytes)) return Refuse(error, "module: the file is cut short");
    try {
      mModule = std::make_unique<openmpt::module>(bytes, mLog);
    } catch (const std::exception& e) {
      return Refuse(error, std::string("module: ") + e.what());
    }
    // A module the library had to mend plays differently from the one written:
    // it is damaged, and refused like one it could not read.
    mLog.flush();
    if (!mLogBuf.Line().empty()) {
      // The half-accepted module is dropped, so a refused stream holds no decoder.
      mModule.reset();
      return Refuse(error, "module: " + mLogBuf.Line());
    }
    // 0 repeats means the module plays once and then Read gives 0 frames; SetLoop changes it to
    // -1, which repeats without end.
    mModule->set_repeat_count(0);
    // Cubic interpolation: the library's default eight-tap filter costs the
    // sound thread a third more while the game plays, for a difference that
    // lies 35-38 dB below the game's music.
    mModule->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 4);
    return true;
  }

  // Rendering straight at kMixRate gives TrackVoice a step of exactly one frame, so modules take
  // its copying path and are not resampled a second time.
  PcmFormat Format() const override { return PcmFormat{2, kMixRate, 16}; }

  int Read(int16_t* out, int frames) override {
    try {
      return static_cast<int>(mModule->read_interleaved_stereo(kMixRate, frames, out));
    } catch (const std::exception&) {
      // An exception must not reach the audio thread's mixing loop. 0 frames reads as the end of
      // the music, so Refill marks the track ended and the mixer retires it.
      return 0;
    }
  }

  // The library seeks by time, so the frame becomes seconds: at 44100 Hz frame 88200 is 2.0.
  bool Seek(uint64_t frame) override {
    mModule->set_position_seconds(static_cast<double>(frame) / kMixRate);
    return true;
  }

  void SetLoop(bool loop) { mModule->set_repeat_count(loop ? -1 : 0); }

  // Out-of-range orders and negative rows are refused before anything moves, so SetModuleOrder can
  // return without throwing away what the voice has decoded ahead.
  bool SetOrder(int order, int row) {
    if (order < 0 || order >= mModule->get_num_orders() || row < 0) return false;
    mModule->set_position_order_row(order, row);
    return true;
  }

 private:
  FirstLineBuf mLogBuf;
  std::ostream mLog{&mLogBuf};
  std::unique_ptr<openmpt::module> mModule;
};

// A stream or module as a mixer voice: decodes ahead into a small staging buffer
// and resamples it linearly to the mixer's rate.
class TrackVoice : public Voice {
 public:
  // `module` is either null or the same object as `source`; the voice owns it through mSource and
  // uses the second pointer only for calls a plain stream lacks.
  TrackVoice(std::unique_ptr<PcmStream> source, ModuleStream* module) : mSource(std::move(source)), mModule(module) {
    const PcmFormat format = mSource->Format();
    mChannels = format.channels;
    // Source frames per output frame in 32.32 fixed point. A 22050 Hz stream at a 44100 Hz mix
    // gives 0x80000000, half a source frame per output frame.
    mStep = (static_cast<uint64_t>(format.rate) << 32) / static_cast<uint64_t>(kMixRate);
    mBuffer.resize(static_cast<size_t>(kStageFrames) * mChannels);
  }

  // Runs under the mixer's lock. Returning fewer frames than asked makes MixChunk retire the voice
  // and call OnEnded, so a short count may only mean the real end, never a buffer that merely ran
  // dry.
  int Render(float* out, int frames) override {
    constexpr float kFracScale = 1.0f / 4294967296.0f;
    // 0 for mono, so a[last] repeats the one channel on the right; 1 for stereo.
    const int last = mChannels - 1;
    int i = 0;
    // A source at the mixer's own rate (every module) has each frame taken
    // as it is: the weights of the next frame would all be 0.
    if (mStep == 1ull << 32) {
      while (i < frames) {
        uint64_t index = mPosition >> 32;
        // Only the current frame is needed here, so the buffer is used to its last frame before a
        // refill.
        if (index >= static_cast<uint64_t>(mHave)) {
          if (mEnded) break;
          Refill();
          index = mPosition >> 32;
          if (index >= static_cast<uint64_t>(mHave)) break;
        }
        // The longest stretch both sides allow. Asked for 256 frames at index 2000 of 2048, the
        // first run is 48, then a refill, and the next run can cover the other 208.
        const int run = std::min(frames - i, mHave - static_cast<int>(index));
        const int16_t* a = &mBuffer[index * mChannels];
        for (int k = 0; k < run; ++k, a += mChannels) {
          out[(i + k) * 2] = a[0];
          out[(i + k) * 2 + 1] = a[last];
        }
        i += run;
        mPosition += static_cast<uint64_t>(run) << 32;
      }
      // Stays true if nothing was produced, so a Play after that still counts as a start and gets
      // no fade-in.
      if (i > 0) mAtStart = false;
      return i;
    }
    for (; i < frames; ++i) {
      uint64_t index = mPosition >> 32;
      // Interpolation needs the following frame as well, so the refill comes one frame early. At
      // position 2047.5 of 2048, Refill moves frame 2047 to the front and leaves the position at
      // 0.5, with its neighbour now behind it.
      if (index + 1 >= static_cast<uint64_t>(mHave) && !mEnded) {
        Refill();
        index = mPosition >> 32;
      }
      if (index >= static_cast<uint64_t>(mHave)) break;
      const int16_t* a = &mBuffer[index * mChannels];
      // After the last frame of an ended source there is no neighbour; the frame is blended with
      // itself and so held.
      const int16_t* b = index + 1 < static_cast<uint64_t>(mHave) ? a + mChannels : a;
      // The cast keeps the low 32 bits, the fraction of a frame: 0x40000000 becomes 0.25, and
      // samples 1000 and 2000 then give 1250.
      const float frac = static_cast<float>(static_cast<uint32_t>(mPosition)) * kFracScale;
      out[i * 2] = a[0] + (b[0] - a[0]) * frac;
      out[i * 2 + 1] = a[last] + (b[last] - a[last]) * frac;
      mPosition += mStep;
    }
    if (i > 0) mAtStart = false;
    return i;
  }

  // Played to its end: stopped, and the next play starts over.
  void OnEnded() override {
    // MixChunk has taken the voice off its active list by now and still holds the lock, so State
    // reports kStopped from here on.
    mState = MusicEngine::kStopped;
    Rewind();
  }

  // Moves the source as well as the staging buffer. With mAtStart set, the next Play starts at
  // full gain, which keeps the attack of the first note.
  void Rewind() {
    mSource->Seek(0);
    Reset();
    mAtStart = true;
  }
  // Forget what was decoded ahead, after the source moved.
  void Reset() {
    // Clearing mEnded matters as much as emptying the buffer: with it still set, Render would stop
    // at once instead of decoding from the new place.
    mHave = 0;
    mPosition = 0;
    mEnded = false;
  }

  // Modules loop inside the library, streams loop in Refill through mLoop, so both are told.
  // Frames already decoded ahead are not touched.
  void SetLoop(bool loop) {
    mLoop = loop;
    if (mModule) mModule->SetLoop(loop);
  }

  PcmStream& Source() { return *mSource; }
  ModuleStream* Module() { return mModule; }
  int Channels() const { return mChannels; }
  bool AtStart() const { return mAtStart; }
  void LeftStart() { mAtStart = false; }

  // Tells paused from stopped while the voice is silent. Whether it sounds is decided by the
  // mixer's list, as MusicEngine::State does.
  int mState = MusicEngine::kStopped;

 private:
  // Drops the frames already played, moves the rest to the front and decodes behind them. With
  // 2048 frames held and the position at 2047.5, it keeps 1, sets the position to 0.5 and asks for
  // up to 2047 more.
  void Refill() {
    const uint64_t index = mPosition >> 32;
    // Capped at mHave because a step above one frame can carry the position past the buffer; the
    // excess stays in mPosition and is skipped in the new frames.
    const int drop = static_cast<int>(std::min<uint64_t>(index, static_cast<uint64_t>(mHave)));
    const int keep = mHave - drop;
    if (keep > 0 && drop > 0) {
      // Source and target overlap when more is kept than dropped, hence memmove.
      std::memmove(mBuffer.data(), mBuffer.data() + static_cast<size_t>(drop) * mChannels,
                   static_cast<size_t>(keep) * mChannels * sizeof(int16_t));
    }
    mHave = keep;
    mPosition -= static_cast<uint64_t>(drop) << 32;
    // Allows one return to the start per refill. A looping stream that gives no frames even from
    // its start would otherwise keep the audio thread here for ever.
    bool rewound = false;
    while (mHave < kStageFrames) {
      const int got = mSource->Read(&mBuffer[static_cast<size_t>(mHave) * mChannels], kStageFrames - mHave);
      // One successful read is enough, even a short one; Render comes back when it needs more.
      // Only a read that gives nothing leads on to the loop or end decision.
      if (got > 0) {
        mHave += got;
        return;
      }
      // A module loops by itself; a stream starts over once, or has nothing to give.
      if (mLoop && !mModule && !rewound && mSource->Seek(0)) {
        rewound = true;
        continue;
      }
      mEnded = true;
      return;
    }
  }

  std::unique_ptr<PcmStream> mSource;
  ModuleStream* mModule;  // mSource itself, when it is a module
  int mChannels = 2;
  uint64_t mStep = 1ull << 32;
  std::vector<int16_t> mBuffer;
  int mHave = 0;
  uint64_t mPosition = 0;  // frames into mBuffer, 32.32 fixed point
  bool mEnded = false;
  bool mLoop = false;
  bool mAtStart = true;
};

// The bytes a sample of an extended module takes in the file, from its header
// at `at`: its length, or, for an 8-bit sample whose reserved byte marks it as
// packed to 4 bits, a 16-byte table of steps and half a byte a sample.
uint64_t StoredSampleBytes(const std::vector<uint8_t>& b, uint64_t at, uint64_t headerBytes) {
  // Offsets within the sample header. The packed form is counted only for 8-bit samples: a length
  // of 1001 then takes 16 + 501 = 517 bytes instead of 1001.
  constexpr uint64_t kTypeAt = 14, kReservedAt = 17;
  constexpr uint8_t kSixteenBit = 0x10, kPacked = 0xAD;
  const uint64_t length = Le32(b, at);
  // When the header is too short to hold the reserved byte, or the file ends before it, the plain
  // length is used.
  if (headerBytes <= kReservedAt || at + kReservedAt >= b.size()) return length;
  if (b[at + kReservedAt] != kPacked || (b[at + kTypeAt] & kSixteenBit) != 0) return length;
  return 16 + (length + 1) / 2;
}

}  // namespace

// Whether an extended module holds every pattern, instrument and sample its
// headers announce. The library plays a file cut short as silence or a
// shorter tune without a word, so its length is checked here. Other kinds of
// module, and what this walk cannot follow (a record that does not move the
// walk on), are left to the library. The walk ends as soon as it passes the
// end of the file, so its length follows the file's, not the counts' claims.
bool ModuleCutShort(const std::vector<uint8_t>& b, uint64_t* recordsWalked) {
  // Stands in for a null recordsWalked, so the walk can count without testing the pointer each
  // time.
  uint64_t walked = 0;
  if (recordsWalked == nullptr) recordsWalked = &walked;
  *recordsWalked = 0;
  static constexpr char kId[] = "Extended Module: ";
  // 80 bytes cover every fixed field read below, the last being the instrument count at 72.
  if (b.size() < 80 || std::memcmp(b.data(), kId, sizeof kId - 1) != 0) return false;
  const uint64_t end = b.size();
  // The header size at 60 is counted from its own position, so a size of 276 puts the first
  // pattern at 336. Positions are 64-bit so that adding 32-bit sizes from the file cannot wrap
  // back inside it.
  uint64_t at = 60 + uint64_t(Le32(b, 60));
  const int patterns = Le16(b, 70);
  const int instruments = Le16(b, 72);
  for (int i = 0; i < patterns; ++i) {
    ++*recordsWalked;
    // 9 bytes reach to the end of the packed size at offset 7, the last field read from a pattern
    // header.
    if (at + 9 > end) return true;
    const uint64_t header = Le32(b, at);
    if (header == 0) return false;
    // Header plus packed data: a header of 9 with 120 bytes of notes moves on by 129. Data running
    // past the end is caught by the next record's check or by the final comparison.
    at += header + Le16(b, at + 7);
  }
  for (int i = 0; i < instruments; ++i) {
    ++*recordsWalked;
    if (at + 29 > end) return true;
    const uint64_t size = Le32(b, at);
    if (size == 0) return false;
    const int samples = Le16(b, at + 27);
    // Without samples the record is just its own size, and the sample header size at 29 is not
    // read.
    if (samples == 0) {
      at += size;
      continue;
    }
    if (at + 33 > end) return true;
    const uint64_t sampleHeader = Le32(b, at + 29);
    at += size;
    uint64_t data = 0;
    // An instrument's sample headers all come before the data of its samples, so the data sizes
    // are summed here and skipped afterwards. Two samples with 40-byte headers and lengths 1000
    // and 500 move on by 80, then by 1500.
    for (int s = 0; s < samples; ++s) {
      ++*recordsWalked;
      if (at + 4 > end) return true;
      if (sampleHeader == 0) return false;
      data += StoredSampleBytes(b, at, sampleHeader);
      at += sampleHeader;
    }
    at += data;
  }
  // Ending exactly at the end is whole, and extra bytes behind the last record do no harm.
  return at > end;
}

// A playing handle: its voice and the settings ApplyTrackGain turns into a gain. Volume is held to
// 0..100 and amplify to 0..kMaxAmplify by their setters.
struct MusicEngine::Track {
  std::unique_ptr<TrackVoice> voice;
  int volume = 100;
  int amplify = 100;
};

// A numbered sample channel. The mixer keeps the address of `voice` while it sounds, so a channel
// is held by pointer and must be stopped before it is destroyed. A paused voice is out of the
// mixer's list, which is why `paused` is kept separately.
struct MusicEngine::Channel {
  PcmVoice voice{nullptr};
  int volume = 100;
  bool paused = false;
};

// --- samples ---------------------------------------------------------------------------------

PcmSample::PcmSample(const PcmFormat& format, std::vector<uint8_t> bytes) : mStore(std::make_shared<PcmStore>()) {
  mStore->format = format;
  mStore->bytes = std::move(bytes);
}

// A channel that plays the sample shares its PcmStore, so the bytes live on until that channel
// lets go of them.
PcmSample::~PcmSample() = default;

PcmFormat PcmSample::Format() const { return mStore->format; }
uint32_t PcmSample::Frames() const { return mStore->Frames(); }
uint32_t PcmSample::Bytes() const { return static_cast<uint32_t>(mStore->bytes.size()); }

// --- engine: construction ------------------------------------------------------------------

MusicEngine::MusicEngine(SoundDevice& device) : mMixer(device.OutputMixer()) {}

// The mixer holds raw voice pointers and is shared with the device, so every voice must leave its
// list before the maps are destroyed. The fade-outs are copies of the last values and need no
// voice.
MusicEngine::~MusicEngine() {
  MixerGuard guard(*mMixer);
  for (auto& [handle, track] : mTracks) mMixer->Stop(track->voice.get());
  for (auto& [number, channel] : mChannels) mMixer->Stop(&channel->voice);
}

std::unique_ptr<MusicEngine> CreateMusicEngine(SoundDevice& device) { return std::make_unique<MusicEngine>(device); }

// The pointer is good only while the entry stays in the map; the playing calls hold the mixer's
// lock from this lookup to their last use of it.
MusicEngine::Track* MusicEngine::FindTrack(uint32_t handle) const {
  const auto it = mTracks.find(handle);
  return it == mTracks.end() ? nullptr : it->second.get();
}

MusicEngine::Channel* MusicEngine::FindChannel(int channel) const {
  const auto it = mChannels.find(channel);
  return it == mChannels.end() ? nullptr : it->second.get();
}

// Handle 0 means failure to the callers, so it is skipped when the counter wraps, as are handles
// still in use.
uint32_t MusicEngine::AddTrack(std::unique_ptr<Track> track) {
  MixerGuard guard(*mMixer);
  while (mNextHandle == 0 || mTracks.count(mNextHandle) != 0) ++mNextHandle;
  const uint32_t handle = mNextHandle++;
  // The voice is not sounding yet, so SetGain applies the value at once without a ramp and the
  // first Play begins at the right level.
  ApplyTrackGain(*track);
  track->voice->SetTapTag(kMusicTapTag);
  mTracks.emplace(handle, std::move(track));
  return handle;
}

// The whole file is read into memory before the lock is taken, so later decoding on the audio
// thread does not wait for the disk. Returns 0 on failure.
uint32_t MusicEngine::OpenStream(ByteSourcePtr file, std::string* error) {
  if (!file) return Refuse(error, "no file");
  auto bytes = ReadAllBytes(*file, kMaxSoundFileBytes, error);
  file.reset();
  if (!bytes) return 0;
  auto stream = OpenPcmStream(Kiln::MakeMemorySource(std::move(*bytes)), error);
  if (!stream) return 0;
  auto track = std::make_unique<Track>();
  track->voice = std::make_unique<TrackVoice>(std::move(stream), nullptr);
  return AddTrack(std::move(track));
}

uint32_t MusicEngine::OpenModule(ByteSourcePtr file, std::string* error) {
  if (!file) return Refuse(error, "no file");
  auto bytes = ReadAllBytes(*file, kMaxSoundFileBytes, error);
  file.reset();
  if (!bytes) return 0;
  auto module = std::make_unique<ModuleStream>();
  if (!module->Open(*bytes, error)) return 0;
  // Taken before the move below; the object stays where it is and only its ownership passes to the
  // voice.
  ModuleStream* raw = module.get();
  auto track = std::make_unique<Track>();
  track->voice = std::make_unique<TrackVoice>(std::move(module), raw);
  return AddTrack(std::move(track));
}

bool MusicEngine::Free(uint32_t handle) {
  std::unique_ptr<Track> doomed;
  {
    MixerGuard guard(*mMixer);
    const auto it = mTracks.find(handle);
    if (it == mTracks.end()) return false;
    mMixer->Stop(it->second->voice.get());
    doomed = std::move(it->second);
    mTracks.erase(it);
  }
  return true;  // the decoder goes away outside the lock
}

void MusicEngine::FreeAll() {
  // Takes over the whole map inside the lock, so the decoders are destroyed after the guard is
  // gone and do not hold up the audio thread.
  std::map<uint32_t, std::unique_ptr<Track>> doomed;
  {
    MixerGuard guard(*mMixer);
    for (auto& [handle, track] : mTracks) mMixer->Stop(track->voice.get());
    doomed.swap(mTracks);
  }
}

// An unknown handle is neither stream nor module, so both questions answer false for it.
bool MusicEngine::IsStream(uint32_t handle) const {
  const Track* track = FindTrack(handle);
  return track && !track->voice->Module();
}

bool MusicEngine::IsModule(uint32_t handle) const {
  const Track* track = FindTrack(handle);
  return track && track->voice->Module();
}

// --- engine: playing handles ----------------------------------------------------------------

bool MusicEngine::Play(uint32_t handle, bool restart) {
  MixerGuard guard(*mMixer);
  Track* track = FindTrack(handle);
  if (!track) return false;
  TrackVoice* voice = track->voice.get();
  // Stop has to come first: Start ignores a voice that is already active. The old place fades out
  // as a tail while the music begins again. Without restart, a voice that is sounding simply plays
  // on.
  if (restart) {
    mMixer->Stop(voice);
    voice->Rewind();
  }
  voice->mState = kPlaying;
  // Resuming in the middle of the music fades in over a moment instead of clicking.
  mMixer->Start(voice, !voice->AtStart());
  return true;
}

// The position is kept, so Play without restart goes on from here; only the reported state differs
// from a pause.
bool MusicEngine::Stop(uint32_t handle) {
  MixerGuard guard(*mMixer);
  Track* track = FindTrack(handle);
  if (!track) return false;
  mMixer->Stop(track->voice.get());
  track->voice->mState = kStopped;
  return true;
}

bool MusicEngine::Pause(uint32_t handle) {
  MixerGuard guard(*mMixer);
  Track* track = FindTrack(handle);
  // Only a sounding track can be paused; one already paused or stopped gives false and keeps its
  // state.
  if (!track || !mMixer->IsActive(track->voice.get())) return false;
  mMixer->Stop(track->voice.get());
  track->voice->mState = kPaused;
  return true;
}

int MusicEngine::State(uint32_t handle) {
  MixerGuard guard(*mMixer);
  Track* track = FindTrack(handle);
  if (!track) return kStopped;
  // The mixer's list comes first, since a voice can leave it by ending on the audio thread.
  if (mMixer->IsActive(track->voice.get())) return kPlaying;
  return track->voice->mState == kPaused ? kPaused : kStopped;
}

bool MusicEngine::SetLoop(uint32_t handle, bool loop) {
  MixerGuard guard(*mMixer);
  Track* track = FindTrack(handle);
  if (!track) return false;
  track->voice->SetLoop(loop);
  return true;
}

// After the source moved: a sounding track fades out at the old place and in at the new.
void MusicEngine::JumpTo(Track& track) {
  TrackVoice* voice = track.voice.get();
  // The caller holds the lock and has already moved the source. Without the reset, up to
  // kStageFrames frames from the old place would still be heard.
  voice->Reset();
  voice->LeftStart();
  if (mMixer->IsActive(voice)) {
    // Start does nothing for an active voice, so the voice is stopped first; that also leaves the
    // tail that fades out the old place.
    mMixer->Stop(voice);
    mMixer->Start(voice, true);
  }
}

bool MusicEngine::SetModuleOrder(uint32_t handle, int order, int row) {
  MixerGuard guard(*mMixer);
  Track* track = FindTrack(handle);
  if (!track || !track->voice->Module()) return false;
  if (!track->voice->Module()->SetOrder(order, row)) return false;
  JumpTo(*track);
  return true;
}

bool MusicEngine::SetStreamBytePos(uint32_t handle, uint64_t bytes) {
  MixerGuard guard(*mMixer);
  Track* track = FindTrack(handle);
  if (!track || track->voice->Module()) return false;
  // Streams are counted as 16-bit samples, so a stereo frame is 4 bytes: byte 176400 is frame
  // 44100. A position inside a frame is rounded down to its start.
  const uint64_t frame = bytes / (static_cast<uint64_t>(track->voice->Channels()) * 2);
  if (!track->voice->Source().Seek(frame)) return false;
  JumpTo(*track);
  return true;
}

// The caller holds the lock. Volumes multiply as fractions: a module at volume 80, global 50 and
// amplify 150 gets 0.8 x 0.5 x 1.5 = 0.6. Sounding tracks ramp to the new value, silent ones take
// it at once.
void MusicEngine::ApplyTrackGain(Track& track) {
  const bool module = track.voice->Module() != nullptr;
  float gain =
      static_cast<float>(track.volume) / 100.0f * static_cast<float>(module ? mModuleVolume : mStreamVolume) / 100.0f;
  if (module) gain *= static_cast<float>(track.amplify) / 100.0f;
  mMixer->SetGain(track.voice.get(), StereoGain{gain, gain});
}

bool MusicEngine::SetVolume(uint32_t handle, int volume) {
  MixerGuard guard(*mMixer);
  Track* track = FindTrack(handle);
  if (!track) return false;
  track->volume = ClampVolume(volume);
  ApplyTrackGain(*track);
  return true;
}

bool MusicEngine::SetAmplify(uint32_t handle, int percent) {
  MixerGuard guard(*mMixer);
  Track* track = FindTrack(handle);
  if (!track || !track->voice->Module()) return false;
  track->amplify = std::clamp(percent, 0, kMaxAmplify);
  ApplyTrackGain(*track);
  return true;
}

// Covers streams and modules, with each track's own volume kept and multiplied in again. Sample
// channels have no global factor and are not changed.
void MusicEngine::SetGlobalVolume(int volume) {
  MixerGuard guard(*mMixer);
  mStreamVolume = mModuleVolume = ClampVolume(volume);
  for (auto& [handle, track] : mTracks) ApplyTrackGain(*track);
}

void MusicEngine::SetGlobalStreamVolume(int volume) {
  MixerGuard guard(*mMixer);
  mStreamVolume = ClampVolume(volume);
  for (auto& [handle, track] : mTracks) ApplyTrackGain(*track);
}

void MusicEngine::SetGlobalModuleVolume(int volume) {
  MixerGuard guard(*mMixer);
  mModuleVolume = ClampVolume(volume);
  for (auto& [handle, track] : mTracks) ApplyTrackGain(*track);
}

// Silences tracks and sample channels alike but frees nothing: handles stay valid and tracks keep
// their positions.
void MusicEngine::StopAll() {
  MixerGuard guard(*mMixer);
  for (auto& [handle, track] : mTracks) {
    mMixer->Stop(track->voice.get());
    track->voice->mState = kStopped;
  }
  for (auto& [number, channel] : mChannels) {
    mMixer->Stop(&channel->voice);
    channel->paused = false;
  }
}

// --- engine: samples ----------------------------------------------------------------------

std::unique_ptr<PcmSample> MusicEngine::LoadSample(ByteSourcePtr file, std::string* error) {
  if (!file) {
    Refuse(error, "no file");
    return nullptr;
  }
  auto pcm = DecodeSoundFile(*file, error);
  file.reset();
  if (!pcm) return nullptr;
  // A sample shorter than one frame would end the moment it was played, so it is refused at
  // loading.
  if (pcm->bytes.size() < static_cast<size_t>(pcm->format.BlockAlign())) {
    Refuse(error, "sample: no whole frame");
    return nullptr;
  }
  return std::make_unique<PcmSample>(pcm->format, std::move(pcm->bytes));
}

std::unique_ptr<PcmSample> MusicEngine::CreateSample(const PcmFormat& format, uint32_t frames) {
  // The product is formed in 64 bits, since a large frame count times the frame size could wrap in
  // 32 and slip under the limit.
  if (!format.IsPlayable() || frames == 0 || static_cast<uint64_t>(frames) * format.BlockAlign() > kMaxPcmBytes) {
    return nullptr;
  }
  try {
    // Silence is 0x80 for 8-bit samples, which are unsigned around 128 (ReadFrame subtracts it),
    // and 0 for 16-bit ones.
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * format.BlockAlign(), format.bits == 8 ? 0x80 : 0x00);
    return std::make_unique<PcmSample>(format, std::move(bytes));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool MusicEngine::LockSample(PcmSample& sample, uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2,
                             uint32_t* n2) {
  if (!p1 || !n1) return false;
  MixerGuard guard(*mMixer);
  std::vector<uint8_t>& data = sample.mStore->bytes;
  const uint32_t size = static_cast<uint32_t>(data.size());
  // One lock at a time, as there is one staging copy. Keeping bytes within the size also keeps the
  // two parts from overlapping.
  if (sample.mLocked || bytes == 0 || bytes > size || offset >= size) return false;
  // A range past the end wraps to the start, as in a ring buffer: 300 bytes from offset 900 of
  // 1000 become 100 at the end and 200 at the beginning.
  const uint32_t first = std::min(bytes, size - offset);
  const uint32_t second = bytes - first;
  // A caller that passes no second pair can lock only ranges that do not wrap.
  if (second > 0 && (!p2 || !n2)) return false;
  // A copy, as with sound buffers: channels playing the sample never hear half a write.
  try {
    // Both parts lie one after the other in mStaging, so the second pointer is simply the first
    // plus `first`. The pointers hold until UnlockSample.
    sample.mStaging.assign(data.begin() + offset, data.begin() + offset + first);
    sample.mStaging.insert(sample.mStaging.end(), data.begin(), data.begin() + second);
  } catch (const std::bad_alloc&) {
    sample.mStaging.clear();
    return false;
  }
  sample.mLocked = true;
  sample.mLockOffset = offset;
  sample.mLockFirst = first;
  *p1 = sample.mStaging.data();
  *n1 = first;
  if (p2) *p2 = second > 0 ? sample.mStaging.data() + first : nullptr;
  if (n2) *n2 = second;
  return true;
}

bool MusicEngine::UnlockSample(PcmSample& sample) {
  MixerGuard guard(*mMixer);
  if (!sample.mLocked) return false;
  std::vector<uint8_t>& data = sample.mStore->bytes;
  // The whole locked range is written back under the lock. Channels share this store, so one that
  // is playing hears the new bytes from the next chunk mixed.
  std::memcpy(data.data() + sample.mLockOffset, sample.mStaging.data(), sample.mLockFirst);
  // The wrapped part goes to the start of the sample; without a wrap its size is 0.
  std::memcpy(data.data(), sample.mStaging.data() + sample.mLockFirst, sample.mStaging.size() - sample.mLockFirst);
  sample.mLocked = false;
  // Swapping with an empty vector gives the memory back, which clear would keep.
  std::vector<uint8_t>().swap(sample.mStaging);
  return true;
}

// Stored on the sample only. PlaySampleOn copies the region into the voice, so channels already
// playing keep the one they started with.
bool MusicEngine::SetLoopPoints(PcmSample& sample, uint32_t start, uint32_t length) {
  if (length == 0 || static_cast<uint64_t>(start) + length > sample.Frames()) return false;
  sample.mLoopStart = start;
  sample.mLoopLength = length;
  return true;
}

void MusicEngine::ApplyChannelGain(Channel& channel) {
  const float gain = static_cast<float>(channel.volume) / 100.0f;
  mMixer->SetGain(&channel.voice, StereoGain{gain, gain});
}

bool MusicEngine::PlaySampleOn(int channel, const PcmSample& sample, bool loop) {
  // Tested before the map is indexed, because indexing adds an entry for a new number.
  if (channel < 0 || channel >= kMaxChannels) return false;
  MixerGuard guard(*mMixer);
  auto& slot = mChannels[channel];
  if (!slot) {
    slot = std::make_unique<Channel>();
    ApplyChannelGain(*slot);
  }
  PcmVoice& voice = slot->voice;
  // Fades out whatever the channel played, and is needed for Start to accept the voice again.
  mMixer->Stop(&voice);
  voice.SetStore(sample.mStore);
  voice.SetFrequency(static_cast<uint32_t>(sample.mStore->format.rate));
  voice.SetLoopRegion(sample.mLoopStart, sample.mLoopLength);
  voice.SetFramePosition(0);
  voice.SetLoop(loop);
  slot->paused = false;
  // No fade-in, since the sample starts from its first frame and a ramp would dull its attack.
  mMixer->Start(&voice, false);
  return true;
}

bool MusicEngine::StopChannel(int channel) {
  MixerGuard guard(*mMixer);
  Channel* slot = FindChannel(channel);
  if (!slot) return false;
  mMixer->Stop(&slot->voice);
  slot->paused = false;
  return true;
}

bool MusicEngine::PauseChannel(int channel, bool paused) {
  MixerGuard guard(*mMixer);
  Channel* slot = FindChannel(channel);
  if (!slot) return false;
  // Only a channel that was sounding becomes paused, so lifting the pause cannot revive a sound
  // that had already ended. Other combinations change nothing and still return true.
  if (paused && mMixer->IsActive(&slot->voice)) {
    mMixer->Stop(&slot->voice);
    slot->paused = true;
  } else if (!paused && slot->paused) {
    slot->paused = false;
    mMixer->Start(&slot->voice, true);
  }
  return true;
}

bool MusicEngine::SetChannelVolume(int channel, int volume) {
  MixerGuard guard(*mMixer);
  Channel* slot = FindChannel(channel);
  if (!slot) return false;
  slot->volume = ClampVolume(volume);
  ApplyChannelGain(*slot);
  return true;
}

bool MusicEngine::SetChannelLoop(int channel, bool loop) {
  MixerGuard guard(*mMixer);
  Channel* slot = FindChannel(channel);
  if (!slot) return false;
  slot->voice.SetLoop(loop);
  return true;
}

// A paused channel counts as playing, so a caller looking for a free channel does not take it.
bool MusicEngine::ChannelPlaying(int channel) {
  MixerGuard guard(*mMixer);
  Channel* slot = FindChannel(channel);
  return slot && (slot->paused || mMixer->IsActive(&slot->voice));
}

// --- the streaming player's library ----------------------------------------------------------

namespace {

// A part of a file as a source of its own; the whole file when both are 0.
ByteSourcePtr PartOf(ByteSourcePtr file, uint64_t offset, uint64_t length) {
  // The part is copied into a memory source of its own. Offset 44 with length 0 gives everything
  // from byte 44 to the end.
  if (!file || (offset == 0 && length == 0)) return file;
  auto bytes = ReadAllBytes(*file, kMaxSoundFileBytes);
  file.reset();
  // An unreadable file or an offset past the end gives an empty source instead of null.
  if (!bytes || offset > bytes->size()) return Kiln::MakeMemorySource(std::vector<uint8_t>{});
  const uint64_t end = length == 0 ? bytes->size() : std::min<uint64_t>(bytes->size(), offset + length);
  return Kiln::MakeMemorySource(std::vector<uint8_t>(bytes->begin() + static_cast<std::ptrdiff_t>(offset),
                                                     bytes->begin() + static_cast<std::ptrdiff_t>(end)));
}

}  // namespace

bool StreamLibrary::Init(int, uint32_t, uint32_t, void*) { return true; }
bool StreamLibrary::Start() { return true; }

// Stops everything in the engine, sample channels included, not only what this library opened.
bool StreamLibrary::Stop() {
  mEngine.StopAll();
  return true;
}

bool StreamLibrary::Free() {
  mEngine.FreeAll();
  return true;
}

bool StreamLibrary::SetConfig(uint32_t option, uint32_t value) {
  // Capped while still unsigned: 0xFFFFFFFF becomes 100, where a plain cast would make it -1 and
  // so silence.
  const int volume = static_cast<int>(std::min<uint32_t>(value, 100));
  if (option == kConfigStreamVolume) mEngine.SetGlobalStreamVolume(volume);
  if (option == kConfigModuleVolume) mEngine.SetGlobalModuleVolume(volume);
  return true;
}

uint32_t StreamLibrary::StreamCreateFile(ByteSourcePtr file, uint64_t offset, uint64_t length, uint32_t flags) {
  const uint32_t handle = mEngine.OpenStream(PartOf(std::move(file), offset, length));
  if (handle != 0) mEngine.SetLoop(handle, (flags & kFlagLoop) != 0);
  return handle;
}

uint32_t StreamLibrary::MusicLoad(ByteSourcePtr file, uint64_t offset, uint32_t length, uint32_t flags, uint32_t) {
  const uint32_t handle = mEngine.OpenModule(PartOf(std::move(file), offset, length));
  if (handle != 0) mEngine.SetLoop(handle, (flags & kFlagLoop) != 0);
  return handle;
}

// The kind is checked first, so a module's handle passed here is refused and not freed; MusicFree
// does the reverse.
bool StreamLibrary::StreamFree(uint32_t handle) { return mEngine.IsStream(handle) && mEngine.Free(handle); }

bool StreamLibrary::MusicFree(uint32_t handle) { return mEngine.IsModule(handle) && mEngine.Free(handle); }

bool StreamLibrary::ChannelPlay(uint32_t handle, bool restart) { return mEngine.Play(handle, restart); }

bool StreamLibrary::ChannelStop(uint32_t handle) { return mEngine.Stop(handle); }
bool StreamLibrary::ChannelPause(uint32_t handle) { return mEngine.Pause(handle); }

uint32_t StreamLibrary::ChannelIsActive(uint32_t handle) {
  switch (mEngine.State(handle)) {
    case MusicEngine::kPlaying: return kActivePlaying;
    case MusicEngine::kPaused: return kActivePaused;
    default: return kActiveStopped;
  }
}

// The flags replace the loop setting as a whole: a word without kFlagLoop turns looping off.
bool StreamLibrary::ChannelSetFlags(uint32_t handle, uint32_t flags) {
  return mEngine.SetLoop(handle, (flags & kFlagLoop) != 0);
}

bool StreamLibrary::ChannelSetPosition(uint32_t handle, uint64_t position) {
  if (mEngine.IsModule(handle)) {
    // A module position must carry the marker bit; without it the number would be a byte position,
    // which modules do not have.
    if ((position & kModulePosition) == 0) return false;
    // The low 16 bits are the order and the next 15 the row: lower bits of 0x00100005 mean order
    // 5, row 16.
    const int order = static_cast<int>(position & 0xFFFF);
    const int row = static_cast<int>((position >> 16) & 0x7FFF);
    return mEngine.SetModuleOrder(handle, order, row);
  }
  return mEngine.SetStreamBytePos(handle, position);
}

bool StreamLibrary::ChannelSetAttributes(uint32_t handle, int, int volume, int) {
  // Checked here so that an unknown handle is reported even when the volume is to stay unchanged.
  if (!mEngine.IsStream(handle) && !mEngine.IsModule(handle)) return false;
  if (volume != kVolumeUnchanged) mEngine.SetVolume(handle, volume);
  return true;
}

bool StreamLibrary::MusicSetAttribute(uint32_t handle, uint32_t attribute, uint32_t value) {
  if (attribute != kAttribAmplify) return false;
  return mEngine.SetAmplify(handle, static_cast<int>(std::min<uint32_t>(value, kMaxAmplify)));
}

// --- the sample player's library ----------------------------------------------------------

SampleLibrary::~SampleLibrary() {
  // Songs are tracks of the engine and are freed by handle; the samples go with mSamples.
  for (uint32_t song : mSongs) mEngine.Free(song);
}

bool SampleLibrary::SetWindow(void*) { return true; }
bool SampleLibrary::SetBufferSize(int) { return true; }
bool SampleLibrary::Init(int, int, uint32_t) { return true; }
void SampleLibrary::Close() {}

// The pointer is only compared as a key, so one already freed or never handed out is refused
// without being read.
SampleLibrary::SampleEntry* SampleLibrary::Find(PcmSample* sample) {
  const auto it = mSamples.find(sample);
  return it == mSamples.end() ? nullptr : &it->second;
}

PcmSample* SampleLibrary::Adopt(std::unique_ptr<PcmSample> sample, uint32_t mode, int volume, int pan, int priority) {
  if (!sample) return nullptr;
  // The sample's address serves as the caller's handle; moving the owning pointer into the entry
  // does not change it.
  PcmSample* raw = sample.get();
  const PcmFormat format = sample->Format();
  SampleEntry entry;
  entry.sample = std::move(sample);
  // The format bits describe the samples as they are, whatever was asked.
  entry.mode = (mode & (kModeLoopOff | kModeLoopNormal)) | (format.bits == 8 ? kMode8Bits : kMode16Bits) |
               (format.channels == 1 ? kModeMono : kModeStereo);
  if ((entry.mode & (kModeLoopOff | kModeLoopNormal)) == 0) entry.mode |= kModeLoopOff;
  entry.frequency = format.rate;
  entry.volume = ClampVolume(volume);
  entry.pan = pan;
  entry.priority = priority;
  mSamples.emplace(raw, std::move(entry));
  return raw;
}

PcmSample* SampleLibrary::SampleLoad(int, ByteSourcePtr file, uint32_t mode, int offset, int length) {
  // Refused before the widening below, where -1 would turn into a huge unsigned offset.
  if (offset < 0 || length < 0) return nullptr;
  auto sample =
      mEngine.LoadSample(PartOf(std::move(file), static_cast<uint64_t>(offset), static_cast<uint64_t>(length)));
  return Adopt(std::move(sample), mode, 100, 128, 0);
}

PcmSample* SampleLibrary::SampleAlloc(int, int frames, uint32_t mode, int frequency, int volume, int pan,
                                      int priority) {
  if (frames <= 0 || frequency <= 0) return nullptr;
  // Stereo and 16 bits are what a mode without the mono or 8-bit flag gets.
  const PcmFormat format{(mode & kModeMono) != 0 ? 1 : 2, frequency, (mode & kMode8Bits) != 0 ? 8 : 16};
  return Adopt(mEngine.CreateSample(format, static_cast<uint32_t>(frames)), mode, volume, pan, priority);
}

// A channel still playing the sample keeps sounding, as its voice holds a share of the bytes.
bool SampleLibrary::SampleFree(PcmSample* sample) { return mSamples.erase(sample) != 0; }

uint32_t SampleLibrary::SampleGetMode(PcmSample* sample) {
  const SampleEntry* entry = Find(sample);
  return entry ? entry->mode : 0;
}

bool SampleLibrary::SampleGetDefaults(PcmSample* sample, int* frequency, int* volume, int* pan, int* priority) {
  const SampleEntry* entry = Find(sample);
  if (!entry) return false;
  if (frequency) *frequency = entry->frequency;
  if (volume) *volume = entry->volume;
  if (pan) *pan = entry->pan;
  if (priority) *priority = entry->priority;
  return true;
}

uint32_t SampleLibrary::SampleGetLength(PcmSample* sample) { return Find(sample) ? sample->Frames() : 0; }

bool SampleLibrary::SampleLock(PcmSample* sample, int offset, int length, void** p1, void** p2, uint32_t* n1,
                               uint32_t* n2) {
  if (!Find(sample) || offset < 0 || length <= 0) return false;
  // The engine takes each pointer with its size, while this call lists both pointers first, so the
  // arguments change order here.
  return mEngine.LockSample(*sample, static_cast<uint32_t>(offset), static_cast<uint32_t>(length), p1, n1, p2, n2);
}

// The pointers and sizes are ignored: the engine remembers what it locked and writes all of it
// back, however much the caller filled.
bool SampleLibrary::SampleUnlock(PcmSample* sample, void*, void*, uint32_t, uint32_t) {
  return Find(sample) && mEngine.UnlockSample(*sample);
}

bool SampleLibrary::SampleSetLoopPoints(PcmSample* sample, int start, int length) {
  if (!Find(sample) || start < 0 || length <= 0) return false;
  return mEngine.SetLoopPoints(*sample, static_cast<uint32_t>(start), static_cast<uint32_t>(length));
}

int SampleLibrary::PlaySound(int channel, PcmSample* sample) {
  const SampleEntry* entry = Find(sample);
  if (!entry) return -1;
  if (!mEngine.PlaySampleOn(channel, *sample, (entry->mode & kModeLoopNormal) != 0)) return -1;
  // Comes after PlaySampleOn because SetChannelVolume refuses a channel that does not exist yet,
  // and the first play on a number creates it.
  mEngine.SetChannelVolume(channel, entry->volume);
  return channel;
}

bool SampleLibrary::StopSound(int channel) { return mEngine.StopChannel(channel); }

bool SampleLibrary::SetVolume(int channel, int volume) { return mEngine.SetChannelVolume(channel, volume); }

bool SampleLibrary::SetPaused(int channel, bool paused) { return mEngine.PauseChannel(channel, paused); }

bool SampleLibrary::SetLoopMode(int channel, int mode) { return mEngine.SetChannelLoop(channel, mode == kLoopOn); }

bool SampleLibrary::IsPlaying(int channel) { return mEngine.ChannelPlaying(channel); }

uint32_t SampleLibrary::SongLoad(ByteSourcePtr file) {
  const uint32_t song = mEngine.OpenModule(std::move(file));
  if (song == 0) return 0;
  // Songs loop until SongSetLooping says otherwise.
  mEngine.SetLoop(song, true);
  mSongs.push_back(song);
  return song;
}

bool SampleLibrary::SongFree(uint32_t song) {
  const auto it = std::find(mSongs.begin(), mSongs.end(), song);
  if (it == mSongs.end()) return false;
  // Forgotten before it is freed, so the destructor does not free the same handle again. Handles
  // this library did not load never get this far.
  mSongs.erase(it);
  return mEngine.Free(song);
}

bool SampleLibrary::SongPlay(uint32_t song) { return mEngine.Play(song, true); }
bool SampleLibrary::SongStop(uint32_t song) { return mEngine.Stop(song); }

bool SampleLibrary::SongSetLooping(uint32_t song, int mode) { return mEngine.SetLoop(song, mode == kLoopOn); }

bool SampleLibrary::SongSetOrder(uint32_t song, int order) { return mEngine.SetModuleOrder(song, order, 0); }

bool SampleLibrary::SongSetPaused(uint32_t song, bool paused) {
  if (paused) return mEngine.Pause(song);
  // Only a paused song is resumed, from where it stood. For one that is playing or stopped there
  // is nothing to do, and the result just says whether the handle names a module.
  if (mEngine.State(song) == MusicEngine::kPaused) return mEngine.Play(song, false);
  return mEngine.IsModule(song);
}

bool SampleLibrary::SongSetMasterVolume(uint32_t song, int volume) { return mEngine.SetVolume(song, volume); }

// A paused song counts as playing; false means it was stopped, has ended or does not exist.
bool SampleLibrary::SongIsPlaying(uint32_t song) { return mEngine.State(song) != MusicEngine::kStopped; }

}  // namespace platform
