// Particle effect files: the input is an effect file (parameter block and tagged
// records) read through the emitter's loader. Whatever loads is fired, stepped a
// few times with times taken from the block, spawned through a manager and drawn
// normally and additively into a small memory image, whose guard word must
// survive. Image names in the records give a small picture instead of touching
// the disk.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "app/ResourceManager.h"
#include "base/ByteSource.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleManager.h"

namespace {

class FuzzParticleHost : public Kiln::ResourceHost {
 public:
  Kiln::SharedImageRef GetSharedImage(const std::string&, const std::string&, bool*, uint32_t) override {
    return Kiln::SharedImageRef();
  }
  void FatalError(const std::string&) override {}
  // Names of odd length load a 3 x 2 picture; even ones fail.
  Kiln::MemoryImage* LoadImageFile(const std::string& path, bool) override {
    if (path.size() % 2 == 0) return nullptr;
    auto* image = new Kiln::MemoryImage();
    const uint32_t bits[6] = {0xFFFFFFFF, 0x80FF0000, 0, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF};
    image->SetBits(bits, 3, 2);
    return image;
  }
};

// Drawing is per particle with nothing carried from one to the next, so a few
// of each emitter's particles reach the same drawing code as hundreds; the
// rest only cost time. The cut is made just before drawing, so emission still
// fills every emitter to its limit.
constexpr int kDrawnParticles = 32;

void CapParticles(Kiln::ParticleEmitter& emitter) {
  if (emitter.mNumParticles > kDrawnParticles) emitter.mNumParticles = kDrawnParticles;
}

// One byte of the input's tail, or a default.
uint8_t ByteAt(const uint8_t* data, size_t size, size_t index) { return index < size ? data[index] : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzParticleHost host;
  Kiln::MemoryImage sprite;
  const uint32_t spriteBits[9] = {0xFFFFFFFF, 0xFF808080, 0x80FFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                  0x00000000, 0xFF102030, 0xFFFFFFFF, 0x7FFFFFFF};
  sprite.SetBits(spriteBits, 3, 3);

  Kiln::gParticleRandomSeed = 1;
  Kiln::gParticleRandomSeeded = true;
  // The rate comes from the first byte so that both the fixed step and the
  // one-step-per-update paths run.
  const float rate = static_cast<float>(ByteAt(data, size, 0) % 4) * 10.0f;
  auto emitter = std::make_unique<Kiln::ParticleEmitter>(nullptr, nullptr, rate, false);
  std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(data, size);
  emitter->Load(*source, &sprite, true, &host);

  Kiln::MemoryImage dest;
  dest.Create(16, 16);
  dest.GetBits();
  Kiln::Graphics g(&dest);
  Kiln::ParticleManager manager(rate);
  emitter->FireAt(8, 8);
  for (int step = 0; step < 6; ++step) {
    // Times from a few block bytes: mostly the game's, sometimes odd.
    const uint8_t t = ByteAt(data, size, 29 + step % 3);
    const float dt = t < 200 ? 0.01f * (t % 20) : (t - 200) * 1e5f - 1e6f;
    emitter->Update(dt);
    emitter->MoveTo(8 + step, 8 - step);
    if (step % 2 == 0) manager.SpawnEmitter(*emitter, step * 4.0f, 6)->mAdditive = step == 2;
    manager.Update(dt);
    // Drawing is the slow part: the emitter once in each mode, the manager,
    // whose copies mix both, once, each with its particles cut to a few.
    if (step >= 4) {
      CapParticles(*emitter);
      for (int i = 0; i < manager.mNumEmitters; ++i) CapParticles(*manager.mEmitters[i]);
      emitter->mAdditive = step == 5;
      emitter->Render(&g);
      if (step == 5) manager.Render(&g);
    }
  }
  emitter->IsInsideMask(static_cast<int>(ByteAt(data, size, 1)) - 128, static_cast<int>(ByteAt(data, size, 2)));
  if (dest.GetBits()[static_cast<size_t>(dest.mWidth) * dest.mHeight] != Kiln::MemoryImage::kGuardWord)
    __builtin_trap();
  return 0;
}
