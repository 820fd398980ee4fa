// Software blits onto display surfaces (the frame the game draws on when no 3-D
// renderer runs): the same sprite as the memory-image blits, blended and added,
// plain, tinted, mirrored and held as a palette, onto a 32-bit and a 16-bit
// surface of a display opened on the fake platform; and a frame-sized backdrop
// drawn at a sub-pixel-capable position, as rooms draw theirs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "FakeDisplay.h"
#include "SpritePixels.h"
#include "base/RowPixels.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/ParticleEmitter.h"

namespace {

constexpr int kFrameW = 800, kFrameH = 600, kSprite = 256;

constexpr int kAdditiveParticles = 350, kAdditiveSprite = 24;

// A frame-sized surface image on a display of the given desktop format.
struct SurfaceBench {
  benchdisplay::FakeDisplay screen;  // first made, last gone: the images need it
  std::unique_ptr<Kiln::DDImage> frame;
  std::unique_ptr<Kiln::MemoryImage> sprite;

  // How the sprite is drawn.
  enum class Form { kPlain, kPalette, kMirrored };

  explicit SurfaceBench(const platform::PixelFormat& format, Form form = Form::kPlain, int size = kSprite)
      : screen(format), mForm(form), mSize(size) {
    std::vector<uint32_t> pixels(size_t{kFrameW} * kFrameH);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    frame = std::make_unique<Kiln::DDImage>(screen.display.get());
    frame->SetBits(pixels.data(), kFrameW, kFrameH);
    sprite = std::make_unique<Kiln::MemoryImage>();
    std::vector<uint32_t> spritePixels = benchsprite::SpritePixels(size);
    if (form == Form::kPalette) {
      // Few enough colours for a palette: two bits a channel and three alphas.
      for (uint32_t& p : spritePixels) {
        const uint32_t a = p >> 24;
        p = a == 0 ? 0 : (a == 255 ? 0xFF000000u : (a & 0x80) << 24 | 0x40000000u) | (p & 0xC0C0C0);
      }
    }
    sprite->SetBits(spritePixels.data(), size, size, true);
    if (form == Form::kPalette && !sprite->Palettize()) std::abort();
  }
  void Run(benchmark::State& state, int drawMode, const Kiln::Color& color) {
    Kiln::Graphics g(frame.get());
    g.SetDrawMode(drawMode);
    if (color != Kiln::Color::White) {
      g.SetColorizeImages(true);
      g.SetColor(color);
    }
    int64_t i = 0;
    for (auto _ : state) {
      const int x = int((i * 97) % (kFrameW - mSize)), y = int((i * 61) % (kFrameH - mSize));
      if (mForm == Form::kMirrored) {
        g.DrawImageMirror(sprite.get(), x, y);
      } else {
        g.DrawImage(sprite.get(), x, y);
      }
      ++i;
    }
    state.SetItemsProcessed(state.iterations() * mSize * mSize);
  }

  // An opaque frame-sized image drawn at a whole position through the
  // sub-pixel path, the way a room's backdrop is.
  void RunBackdrop(benchmark::State& state) {
    Kiln::MemoryImage backdrop;
    std::vector<uint32_t> pixels(size_t{kFrameW} * kFrameH);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 40503u);
    backdrop.SetBits(pixels.data(), kFrameW, kFrameH, true);
    Kiln::Graphics g(frame.get());
    for (auto _ : state) g.DrawImageF(&backdrop, 0.0f, 0.0f);
    state.SetItemsProcessed(state.iterations() * kFrameW * kFrameH);
  }

  // An additive emitter's particles as a busy level shows them: a few hundred
  // small glows, each stretched to its size under its own fading tint. Items
  // are the pixels the rows really cover.
  void RunAdditiveParticles(benchmark::State& state) {
    auto glow = std::make_unique<Kiln::MemoryImage>();
    glow->SetBits(benchsprite::SpritePixels(kAdditiveSprite).data(), kAdditiveSprite, kAdditiveSprite, true);
    Kiln::Graphics g(frame.get());
    g.SetFastStretch(true);  // as the widgets draw in software
    auto emitter = std::make_unique<Kiln::ParticleEmitter>(nullptr, nullptr, 100.0f, false);
    emitter->mParams.mImage = glow.get();
    emitter->mAdditive = true;
    emitter->mNumParticles = kAdditiveParticles;
    for (int i = 0; i < kAdditiveParticles; ++i) {
      Kiln::Particle& p = emitter->mParticles[i];
      p = Kiln::Particle{};
      p.mX = float((i * 97) % (kFrameW - 40) + 20) + 0.3f;
      p.mY = float((i * 61) % (kFrameH - 40) + 20) + 0.6f;
      p.mSize = 0.3f + 0.5f * float(i % 11) / 10.0f;
      const float fade = 1.0f - 0.7f * float(i) / kAdditiveParticles;
      p.mColor = Kiln::ColorF{1.0f, 0.8f * fade, 0.4f * fade, fade};
    }
    const uint64_t before = Kiln::gRowPixels;
    for (auto _ : state) emitter->Render(&g);
    state.SetItemsProcessed(static_cast<int64_t>(Kiln::gRowPixels - before));
  }

 private:
  Form mForm;
  int mSize;
};

void SurfaceBlit(benchmark::State& state, const platform::PixelFormat& format, int drawMode, const Kiln::Color& color,
                 SurfaceBench::Form form = SurfaceBench::Form::kPlain) {
  SurfaceBench bench(format, form);
  bench.Run(state, drawMode, color);
}

void SurfaceAlpha32(benchmark::State& s) {
  SurfaceBlit(s, platform::PixelFormat::XRGB8888(), Kiln::DRAWMODE_NORMAL, Kiln::Color::White);
}
// A picture of a field cell's size: rows this short are most of a level's blits.
void SurfaceAlphaSmall32(benchmark::State& s) {
  SurfaceBench bench(platform::PixelFormat::XRGB8888(), SurfaceBench::Form::kPlain, 46);
  bench.Run(s, Kiln::DRAWMODE_NORMAL, Kiln::Color::White);
}
void SurfaceAlphaTinted32(benchmark::State& s) {
  SurfaceBlit(s, platform::PixelFormat::XRGB8888(), Kiln::DRAWMODE_NORMAL, Kiln::Color(255, 160, 64, 200));
}
void SurfaceAlphaPalette32(benchmark::State& s) {
  SurfaceBlit(s, platform::PixelFormat::XRGB8888(), Kiln::DRAWMODE_NORMAL, Kiln::Color::White,
              SurfaceBench::Form::kPalette);
}
void SurfaceAlphaMirrored32(benchmark::State& s) {
  SurfaceBlit(s, platform::PixelFormat::XRGB8888(), Kiln::DRAWMODE_NORMAL, Kiln::Color::White,
              SurfaceBench::Form::kMirrored);
}
void SurfaceAdditivePalette32(benchmark::State& s) {
  SurfaceBlit(s, platform::PixelFormat::XRGB8888(), Kiln::DRAWMODE_ADDITIVE, Kiln::Color::White,
              SurfaceBench::Form::kPalette);
}
void SurfaceBackdrop32(benchmark::State& s) {
  SurfaceBench bench(platform::PixelFormat::XRGB8888());
  bench.RunBackdrop(s);
}
void SurfaceAdditive32(benchmark::State& s) {
  SurfaceBlit(s, platform::PixelFormat::XRGB8888(), Kiln::DRAWMODE_ADDITIVE, Kiln::Color::White);
}
void SurfaceAdditiveTinted32(benchmark::State& s) {
  SurfaceBlit(s, platform::PixelFormat::XRGB8888(), Kiln::DRAWMODE_ADDITIVE, Kiln::Color(255, 160, 64, 200));
}
void SurfaceAdditiveParticles32(benchmark::State& s) {
  SurfaceBench bench(platform::PixelFormat::XRGB8888());
  bench.RunAdditiveParticles(s);
}
void SurfaceAlpha16(benchmark::State& s) {
  SurfaceBlit(s, platform::PixelFormat::RGB565(), Kiln::DRAWMODE_NORMAL, Kiln::Color::White);
}
void SurfaceAdditive16(benchmark::State& s) {
  SurfaceBlit(s, platform::PixelFormat::RGB565(), Kiln::DRAWMODE_ADDITIVE, Kiln::Color::White);
}

}  // namespace

BENCHMARK(SurfaceAlpha32)->Name("BM_SurfaceBlitAlpha/32");
BENCHMARK(SurfaceAlphaSmall32)->Name("BM_SurfaceBlitAlpha/32small");
BENCHMARK(SurfaceAlphaTinted32)->Name("BM_SurfaceBlitAlpha/32tinted");
BENCHMARK(SurfaceAlphaPalette32)->Name("BM_SurfaceBlitAlpha/32palette");
BENCHMARK(SurfaceAlphaMirrored32)->Name("BM_SurfaceBlitAlpha/32mirrored");
BENCHMARK(SurfaceAdditive32)->Name("BM_SurfaceBlitAdditive/32");
BENCHMARK(SurfaceAdditivePalette32)->Name("BM_SurfaceBlitAdditive/32palette");
BENCHMARK(SurfaceAdditiveTinted32)->Name("BM_SurfaceBlitAdditive/32tinted");
BENCHMARK(SurfaceAdditiveParticles32)->Name("BM_SurfaceAdditiveParticles/32");
BENCHMARK(SurfaceAlpha16)->Name("BM_SurfaceBlitAlpha/16");
BENCHMARK(SurfaceAdditive16)->Name("BM_SurfaceBlitAdditive/16");
BENCHMARK(SurfaceBackdrop32)->Name("BM_SurfaceBlitSubPixelBackdrop/32");
