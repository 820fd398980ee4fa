// Media services of the application object: shared images and image files, sound
// effects, the music player, the volumes and the counted mute.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "app/KilnAppBase.h"
#include "audio/BassMusicInterface.h"
#include "audio/DSoundManager.h"
#include "audio/FModMusicInterface.h"
#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "files/ImageLib.h"
#include "graphics/Graphics.h"

namespace Kiln {

// ---- shared images ----------------------------------------------------------------------------

void KilnAppBase::MakeSharedImageCache() {
  if (mSharedImages || mDisplay == nullptr) return;
  DDInterface* display = mDisplay.get();
  // The table is changed under the display's lock: the loading thread makes and
  // drops images while the main thread draws.
  mSharedImages = std::make_unique<SharedImageCache>(this, &display->mCritSect,
                                                     [display] { return std::make_unique<DDImage>(display); });
}

SharedImageRef KilnAppBase::GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew,
                                           uint32_t alphaColor) {
  // Images exist only once there is a display to make them on.
  if (!mSharedImages) {
    if (isNew) *isNew = false;
    return {};
  }
  return mSharedImages->GetSharedImage(fileName, variant, isNew, alphaColor);
}

void KilnAppBase::CleanSharedImages() {
  if (mSharedImages) mSharedImages->CleanSharedImages();
}

// ---- image files ------------------------------------------------------------------------------

DDImage* KilnAppBase::LoadImageFile(const std::string& path, bool commitBits) {
  if (mDisplay == nullptr) return nullptr;
  auto image = std::make_unique<DDImage>(mDisplay.get());
  // A picture made from an alpha file alone takes the process's compose colour.
  if (!ReadImageFile(image.get(), path, commitBits, ImageLib::gAlphaComposeColor.load())) {
    // A picture that is there and cannot be read is damaged: whoever asked goes
    // on without it, and the player's report names it.
    if (ImageLib::ImageFilePresent(path)) NoteProblem(path + ": the picture cannot be read; it is left out");
    return nullptr;
  }
  return image.release();
}

namespace {

// The part of source under rect into dest (rect's size, empty); what lies outside
// the source stays transparent.
void CopyPixels(MemoryImage* source, const Rect& rect, MemoryImage* dest) {
  const Rect part = rect.Intersection(Rect(0, 0, source->GetWidth(), source->GetHeight()));
  if (part.mWidth <= 0 || part.mHeight <= 0) return;
  const uint32_t* from = source->GetBits();
  uint32_t* to = dest->GetBits();
  if (from == nullptr || to == nullptr) return;
  for (int y = part.mY; y < part.mY + part.mHeight; ++y) {
    const uint32_t* row = from + size_t(y) * source->GetWidth() + part.mX;
    std::copy(row, row + part.mWidth, to + size_t(y - rect.mY) * dest->GetWidth() + (part.mX - rect.mX));
  }
  dest->BitsChanged();
}

}  // namespace

DDImage* KilnAppBase::CopyImage(Image* image) {
  if (image == nullptr) return nullptr;
  return CopyImage(image, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

DDImage* KilnAppBase::CopyImage(Image* image, const Rect& rect) {
  if (image == nullptr || mDisplay == nullptr || rect.mWidth < 0 || rect.mHeight < 0) return nullptr;
  auto copy = std::make_unique<DDImage>(mDisplay.get());
  copy->Create(rect.mWidth, rect.mHeight);
  if (auto* source = dynamic_cast<MemoryImage*>(image)) {
    // Pixels are taken as they are: drawing translucent pixels onto the empty
    // copy would blend them and round their colours.
    CopyPixels(source, rect, copy.get());
  } else {
    Graphics g(copy.get());
    g.DrawImage(image, -rect.mX, -rect.mY);
  }
  copy->CopyAttributes(image);
  return copy.release();
}

// ---- sound effects and music ------------------------------------------------------------------

void KilnAppBase::PlaySample(int soundId) {
  if (mSoundManager == nullptr || soundId < 0) return;
  std::shared_ptr<SoundInstance> instance = mSoundManager->GetSoundInstance(static_cast<unsigned>(soundId));
  if (instance) instance->Play(false, true);
}

void KilnAppBase::PlaySampleAtPan(int soundId, int pan) {
  if (mSoundManager == nullptr || soundId < 0) return;
  std::shared_ptr<SoundInstance> instance = mSoundManager->GetSoundInstance(static_cast<unsigned>(soundId));
  if (!instance) return;
  instance->SetPan(pan);
  instance->Play(false, true);
}

std::unique_ptr<MusicInterface> KilnAppBase::CreateMusicPlayer(platform::SoundDevice* device) {
  if (mNoSoundNeeded) return std::make_unique<MusicInterface>();
  if (mWantFMod) return std::make_unique<FModMusicInterface>(device);
  return std::make_unique<BassMusicInterface>(device);
}

void KilnAppBase::StopAllMusic() {
  if (mMusicInterface != nullptr) mMusicInterface->StopAllMusic();
}

namespace {

// 40 ms of a falling tone that dies away: short enough to be a click, long enough
// to be heard on any speaker. Mono 16-bit at the mixer's rate.
std::vector<int16_t> MakeClick() {
  constexpr int kRate = platform::kMixRate;
  constexpr int kFrames = kRate / 25;
  std::vector<int16_t> samples(kFrames);
  double phase = 0.0;
  for (int i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double pitch = 2400.0 - 20000.0 * t;  // 2.4 kHz falling to 1.6 kHz
    phase += 2.0 * std::numbers::pi * pitch / kRate;
    // A few samples of attack keep the start from popping.
    const double attack = std::min(1.0, i / 32.0);
    const double envelope = attack * std::exp(-t * 120.0);
    samples[i] = static_cast<int16_t>(std::lround(std::sin(phase) * envelope * 12000.0));
  }
  return samples;
}

}  // namespace

void KilnAppBase::PlayDebugClick() {
  platform::SoundDevice* device = mNoSoundNeeded ? nullptr : mPlatform.sound.get();
  if (device == nullptr) return;
  if (!mDebugClickSound) {
    const std::vector<int16_t> samples = MakeClick();
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::unique_ptr<platform::SoundBuffer> buffer;
    if (device->CreateBuffer(platform::PcmFormat{1, platform::kMixRate, 16}, bytes, &buffer) != platform::kOk) return;
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (buffer->Lock(0, bytes, &p1, &n1, &p2, &n2) != platform::kOk) return;
    std::memcpy(p1, samples.data(), std::min(n1, bytes));
    buffer->Unlock();
    mDebugClickSound = std::move(buffer);
  }
  // An effect like any other: it follows the effects volume and the mute.
  mDebugClickSound->SetVolume(VolumeToAttenuation(IsMuted() ? 0.0 : mLevels.Sfx()));
  mDebugClickSound->Stop();
  mDebugClickSound->SetPosition(0);
  mDebugClickSound->Play(false);
}

// ---- volumes and mute -------------------------------------------------------------------------

// Muting keeps the stored volumes: only the devices get 0.
void KilnAppBase::SetMusicVolume(double volume) {
  mLevels.SetMusic(volume);
  if (mMusicInterface != nullptr) mMusicInterface->SetVolume(IsMuted() ? 0.0 : volume);
}

void KilnAppBase::SetSfxVolume(double volume) {
  mLevels.SetSfx(volume);
  if (mSoundManager != nullptr) mSoundManager->SetVolume(IsMuted() ? 0.0 : volume);
}

double KilnAppBase::GetMasterVolume() { return mSoundManager != nullptr ? mSoundManager->GetMasterVolume() : 1.0; }

void KilnAppBase::SetMasterVolume(double volume) {
  // The stored effects volume follows the master, as callers of the framework
  // expect; the devices' effects volume is left as it was.
  mLevels.SetSfx(volume);
  if (mSoundManager != nullptr) mSoundManager->SetMasterVolume(volume);
}

// The devices are given the volumes again, as muted or not.
void KilnAppBase::ApplyVolumes() {
  SetMusicVolume(mLevels.Music());
  SetSfxVolume(mLevels.Sfx());
}

void KilnAppBase::Mute(bool autoMute) {
  mLevels.Mute(autoMute);
  ApplyVolumes();
}

void KilnAppBase::Unmute(bool autoMute) {
  if (mLevels.Unmute(autoMute)) ApplyVolumes();
}

}  // namespace Kiln
