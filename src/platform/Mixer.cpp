// The mixer: active voices summed in float, smoothed gains, saturated output.
#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Frames mixed per pass; keeps the scratch buffers small and in cache.
constexpr int kChunkFrames = 256;

// A mixed sample as a 16-bit one: held to full scale (a NaN to the lowest
// value), then rounded to the nearest whole number, ties to even. Adding and
// taking away 1.5 x 2^23 rounds any float below 2^22 in size that way, without
// the library call per sample that rounding through the library costs.
inline int16_t Saturate(float v) {
  constexpr float kRound = 12582912.0f;
  const float held = v > -32768.0f ? (v < 32767.0f ? v : 32767.0f) : -32768.0f;
  return static_cast<int16_t>(static_cast<int>((held + kRound) - kRound));
}

}  // namespace

// --- the mixer ----------------------------------------------------------------------

Mixer::Mixer() : mAcc(kChunkFrames * 2), mScratch(kChunkFrames * 2) {}

Mixer::Mixer(std::function<void()> lock, std::function<void()> unlock)
    : mLock(std::move(lock)), mUnlock(std::move(unlock)), mAcc(kChunkFrames * 2), mScratch(kChunkFrames * 2) {}

void Mixer::Lock() {
  if (mLock) {
    mLock();
  } else {
    mOwnMutex.lock();
  }
}

void Mixer::Unlock() {
  if (mUnlock) {
    mUnlock();
  } else {
    mOwnMutex.unlock();
  }
}

void Mixer::Start(Voice* voice, bool fadeIn) {
  if (voice->mActive) return;
  voice->mActive = true;
  voice->mLastLeft = voice->mLastRight = 0.0f;
  if (fadeIn) {
    voice->mGain = StereoGain{0.0f, 0.0f};
    voice->mRampLeft = kRampFrames;
    voice->mStep = StereoGain{voice->mTarget.left / kRampFrames, voice->mTarget.right / kRampFrames};
  } else {
    voice->mGain = voice->mTarget;
    voice->mRampLeft = 0;
  }
  mActive.push_back(voice);
}

void Mixer::Stop(Voice* voice) { Retire(voice, 0); }

void Mixer::Retire(Voice* voice, int from) {
  if (!voice->mActive) return;
  voice->mActive = false;
  mActive.erase(std::find(mActive.begin(), mActive.end(), voice));
  if (voice->mLastLeft != 0.0f || voice->mLastRight != 0.0f) {
    mTails.push_back(Tail{voice->mLastLeft, voice->mLastRight, kRampFrames, from});
  }
}

void Mixer::SetGain(Voice* voice, StereoGain gain) {
  voice->mTarget = gain;
  if (voice->mActive && !(voice->mGain == gain)) {
    voice->mRampLeft = kRampFrames;
    voice->mStep =
        StereoGain{(gain.left - voice->mGain.left) / kRampFrames, (gain.right - voice->mGain.right) / kRampFrames};
  } else {
    voice->mGain = gain;
    voice->mRampLeft = 0;
  }
}

void Mixer::MixLocked(int16_t* out, int frames) {
  while (frames > 0) {
    const int n = std::min(frames, kChunkFrames);
    MixChunk(out, n);
    out += n * 2;
    frames -= n;
  }
}

template <bool Tapped>
float Mixer::AddVoice(Voice& voice, const float* __restrict in, float* __restrict acc, int n) {
  float loudest = 0.0f;
  auto add = [&](int i, float gainLeft, float gainRight) {
    const float left = in[i * 2] * gainLeft, right = in[i * 2 + 1] * gainRight;
    acc[i * 2] += left;
    acc[i * 2 + 1] += right;
    if constexpr (Tapped) loudest = std::max({loudest, std::abs(left), std::abs(right)});
  };
  int i = 0;
  for (; i < n && voice.mRampLeft > 0; ++i) {
    if (--voice.mRampLeft == 0) {
      voice.mGain = voice.mTarget;
    } else {
      voice.mGain.left += voice.mStep.left;
      voice.mGain.right += voice.mStep.right;
    }
    add(i, voice.mGain.left, voice.mGain.right);
  }
  // Past the ramp the gain holds, so the rest of the chunk is one plain loop.
  const float gainLeft = voice.mGain.left, gainRight = voice.mGain.right;
  for (; i < n; ++i) add(i, gainLeft, gainRight);
  return loudest;
}

void Mixer::MixChunk(int16_t* out, int frames) {
  float* acc = mAcc.data();
  float* scratch = mScratch.data();
  std::fill(acc, acc + frames * 2, 0.0f);

  for (size_t v = 0; v < mActive.size();) {
    Voice* voice = mActive[v];
    const int n = voice->Render(scratch, frames);
    // The loudest sample this voice adds, when someone listens for it.
    const bool tapped = mVoiceTap && voice->mTapTag >= 0;
    const float loudest = tapped ? AddVoice<true>(*voice, scratch, acc, n) : AddVoice<false>(*voice, scratch, acc, n);
    if (tapped && loudest * std::max(mOutputGain, mOutputGainTarget) >= 1.0f) mVoiceTap(voice->mTapTag);
    if (n > 0) {
      voice->mLastLeft = scratch[(n - 1) * 2] * voice->mGain.left;
      voice->mLastRight = scratch[(n - 1) * 2 + 1] * voice->mGain.right;
    }
    if (n < frames) {
      // Ended: out of the list before the voice hears about it, so OnEnded may
      // rewind or restart freely. Its fade follows its last frame, not the
      // chunk's first, which the voice played itself.
      Retire(voice, n);
      voice->OnEnded();
      continue;  // the list shrank at v
    }
    ++v;
  }

  for (size_t t = 0; t < mTails.size();) {
    Tail& tail = mTails[t];
    const int from = tail.from;
    tail.from = 0;
    const int n = std::min(frames - from, tail.framesLeft);
    for (int i = from; i < from + n; ++i) {
      --tail.framesLeft;
      const float k = static_cast<float>(tail.framesLeft) / kRampFrames;
      acc[i * 2] += tail.left * k;
      acc[i * 2 + 1] += tail.right * k;
    }
    if (tail.framesLeft == 0) {
      tail = mTails.back();
      mTails.pop_back();
    } else {
      ++t;
    }
  }

  // The output gain follows its target across one chunk, so the master slider does
  // not click either. Then the limiter: many loud voices at once sum past the
  // 16-bit range, and a cut there would flatten the peaks into a harsh buzz.
  // Instead the whole frame (both channels alike) is turned down just enough to
  // stay under the ceiling the moment it would pass it, and the gain eases back
  // afterwards. Only the level changes, never the waveform's shape.
  const float from = mOutputGain;
  const float to = mOutputGainTarget;
  const float step = (to - from) / static_cast<float>(frames);
  float limit = mLimiterGain;
  for (int i = 0; i < frames; ++i) {
    const float g = from == to ? to : from + step * static_cast<float>(i + 1);
    const float left = acc[i * 2] * g, right = acc[i * 2 + 1] * g;
    if (limit < 1.0f) limit = limit > 1.0f - kLimiterSnap ? 1.0f : limit + (1.0f - limit) * kLimiterRelease;
    const float peak = std::max(std::abs(left), std::abs(right));
    if (peak * limit > kLimiterCeiling) limit = kLimiterCeiling / peak;
    out[i * 2] = Saturate(left * limit);
    out[i * 2 + 1] = Saturate(right * limit);
  }
  mLimiterGain = limit;
  mOutputGain = to;
}

void Mixer::FailNext(SoundCall call, HResult code, int times) { mFaults.push_back(Fault{call, code, times}); }

HResult Mixer::TakeFault(SoundCall call) {
  for (auto it = mFaults.begin(); it != mFaults.end(); ++it) {
    if (it->call != call) continue;
    const HResult code = it->code;
    if (--it->times <= 0) mFaults.erase(it);
    return code;
  }
  return kOk;
}

// --- voices over PCM in memory --------------------------------------------------------

PcmVoice::PcmVoice(std::shared_ptr<PcmStore> store) : mStore(std::move(store)) {
  if (mStore) SetFrequency(static_cast<uint32_t>(mStore->format.rate));
}

void PcmVoice::SetFrequency(uint32_t hz) {
  mStep = (static_cast<uint64_t>(hz) << 32) / static_cast<uint64_t>(kMixRate);
}

void PcmVoice::SetLoopRegion(uint32_t start, uint32_t length) {
  mLoopStart = start;
  mLoopLength = length;
}

int PcmVoice::Render(float* out, int frames) {
  if (!mStore) return 0;
  const PcmFormat& f = mStore->format;
  if (f.channels == 1 && f.bits == 8) return RenderAs<1, 8>(out, frames);
  if (f.channels == 1 && f.bits == 16) return RenderAs<1, 16>(out, frames);
  if (f.channels == 2 && f.bits == 8) return RenderAs<2, 8>(out, frames);
  if (f.channels == 2 && f.bits == 16) return RenderAs<2, 16>(out, frames);
  return 0;
}

namespace {

template <int Channels, int Bits>
inline void ReadFrame(const uint8_t* data, uint64_t frame, float* left, float* right) {
  constexpr int kBytes = Bits / 8;
  const uint8_t* p = data + frame * Channels * kBytes;
  float s[Channels];
  for (int c = 0; c < Channels; ++c) {
    if constexpr (Bits == 8) {
      s[c] = static_cast<float>((static_cast<int>(p[c]) - 128) * 256);
    } else {
      int16_t v;
      std::memcpy(&v, p + c * 2, 2);
      s[c] = static_cast<float>(v);
    }
  }
  *left = s[0];
  *right = s[Channels - 1];
}

}  // namespace

template <int Channels, int Bits>
int PcmVoice::RenderAs(float* out, int frames) {
  const uint8_t* data = mStore->bytes.data();
  const uint64_t total = mStore->Frames();
  if (total == 0) return 0;
  uint64_t loopStart = 0;
  uint64_t loopEnd = total;
  if (mLoopLength > 0 && static_cast<uint64_t>(mLoopStart) + mLoopLength <= total) {
    loopStart = mLoopStart;
    loopEnd = static_cast<uint64_t>(mLoopStart) + mLoopLength;
  }
  const uint64_t loopFrames = loopEnd - loopStart;
  constexpr float kFracScale = 1.0f / 4294967296.0f;

  int i = 0;
  for (; i < frames; ++i) {
    uint64_t index = mPosition >> 32;
    if (mLoop) {
      if (index >= loopEnd) {
        const uint64_t wrapped = loopStart + (index - loopStart) % loopFrames;
        mPosition = (wrapped << 32) | (mPosition & 0xFFFFFFFFu);
        index = wrapped;
      }
    } else if (index >= total) {
      break;
    }
    const uint32_t fracBits = static_cast<uint32_t>(mPosition);
    float l0, r0;
    ReadFrame<Channels, Bits>(data, index, &l0, &r0);
    if (fracBits == 0) {
      out[i * 2] = l0;
      out[i * 2 + 1] = r0;
    } else {
      uint64_t next = index + 1;
      if (mLoop && next >= loopEnd) {
        next = loopStart;
      } else if (next >= total) {
        next = index;
      }
      float l1, r1;
      ReadFrame<Channels, Bits>(data, next, &l1, &r1);
      const float frac = static_cast<float>(fracBits) * kFracScale;
      out[i * 2] = l0 + (l1 - l0) * frac;
      out[i * 2 + 1] = r0 + (r1 - r0) * frac;
    }
    mPosition += mStep;
  }
  return i;
}

}  // namespace platform
