// The software renderer against its peers: SDL2's surface blitter and software
// renderer, and pixman. Each pair draws the same pixels the same way.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "FakeDisplay.h"
#include "OwnPlatform.h"
#include "SpritePixels.h"
#include "base/RowPixels.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/SoftwareTriangles.h"

namespace {

using benchsprite::SpritePixels;

// PosX and PosY spread draws over this size, and the benchmarks that draw on a display refuse to
// run unless its draw image has exactly these dimensions.
constexpr int kFrameW = 800, kFrameH = 600;
constexpr double kPi = 3.14159265358979323846;

// A fixed, opaque pattern of scattered colours, the same on every run. The product is shifted
// right by 8 and cut to 32 bits, then the top byte is forced to 0xFF: i = 1 gives 0x9E3779B1, then
// 0x9E3779, then the pixel 0xFF9E3779.
std::vector<uint32_t> FramePixels() {
  std::vector<uint32_t> pixels(static_cast<size_t>(kFrameW) * kFrameH);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  return pixels;
}

// The vector must hold at least w * h pixels, since only its pointer is passed on. Alpha is
// straight here, as for SDL; only pixman's sprites go through Premultiplied.
std::unique_ptr<Kiln::MemoryImage> MakeImage(const std::vector<uint32_t>& pixels, int w, int h) {
  auto image = std::make_unique<Kiln::MemoryImage>();
  image->SetBits(pixels.data(), w, h, true);
  return image;
}

// Works on its own copy, so the caller's pixels keep straight alpha. Adding 127 before dividing by
// 255 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100. Alpha
// 0 turns the pixel into 0, and alpha 255 leaves it unchanged.
std::vector<uint32_t> Premultiplied(std::vector<uint32_t> pixels) {
  for (uint32_t& p : pixels) {
    uint32_t a = p >> 24;
    auto m = [&](int s) { return (((p >> s) & 0xFF) * a + 127) / 255; };
    p = (a << 24) | (m(16) << 16) | (m(8) << 8) | m(0);
  }
  return pixels;
}

// The surface borrows the vector's memory instead of copying it, so the vector must outlive the
// surface and must not be resized meanwhile. SDL_FreeSurface leaves these pixels to the vector.
// The pitch is in bytes, hence w * 4.
SDL_Surface* MakeSurface(std::vector<uint32_t>& pixels, int w, int h) {
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
}

// Positions spread over the frame so that caches see a moving sprite.
int PosX(int64_t i, int w) { return int((i * 97) % (kFrameW - w)); }
// The result lies between 0 and kFrameH - h - 1, so a sprite h high stays inside the frame and no
// draw is clipped. h must be less than kFrameH, or the remainder is taken by zero or a negative
// number. For a 256-pixel sprite, i = 6 gives x = 582 % 544 = 38 and y = 366 % 344 = 22.
int PosY(int64_t i, int h) { return int((i * 61) % (kFrameH - h)); }

// ---- alpha blit -----------------------------------------------------------------------------

void BlitAlphaOurs(benchmark::State& state) {
  // Declared first so that it is destroyed last, after the images and the Graphics below.
  benchplatform::OwnPlatform own;
  auto sprite = MakeImage(SpritePixels(256), 256, 256);
  auto frame = MakeImage(FramePixels(), kFrameW, kFrameH);
  Kiln::Graphics g(frame.get());
  int64_t i = 0;
  for (auto _ : state) {
    g.DrawImage(sprite.get(), PosX(i, 256), PosY(i, 256));
    ++i;
  }
  // Items are all the sprite's pixels, 65,536 a draw, transparent ones included. The SDL and
  // pixman versions count the same way, so their rates can be compared directly.
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}

void BlitAlphaSdl(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  std::vector<uint32_t> spritePixels = SpritePixels(256), framePixels = FramePixels();
  SDL_Surface* sprite = MakeSurface(spritePixels, 256, 256);
  SDL_Surface* frame = MakeSurface(framePixels, kFrameW, kFrameH);
  // This mode multiplies the colour by alpha during the blit, so the sprite keeps straight alpha,
  // unlike pixman's.
  SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
  int64_t i = 0;
  for (auto _ : state) {
    // Built anew for each draw because SDL_BlitSurface writes the clipped rectangle back into it.
    // Only the position is read; the size comes from the source.
    SDL_Rect at{PosX(i, 256), PosY(i, 256), 256, 256};
    SDL_BlitSurface(sprite, nullptr, frame, &at);
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(frame);
}

void BlitAlphaPixman(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  // The OVER operator adds the source colour without scaling it by alpha, so straight pixels would
  // come out too bright at soft edges.
  std::vector<uint32_t> spritePixels = Premultiplied(SpritePixels(256)), framePixels = FramePixels();
  pixman_image_t* sprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, spritePixels.data(), 256 * 4);
  // The last argument is the row length in bytes, although the pixels are passed as 32-bit words.
  // The image uses the vector's memory, which must stay alive until the unref below.
  pixman_image_t* frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH, framePixels.data(), kFrameW * 4);
  int64_t i = 0;
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, sprite, nullptr, frame, 0, 0, 0, 0, PosX(i, 256), PosY(i, 256), 256, 256);
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
  pixman_image_unref(sprite);
  pixman_image_unref(frame);
}

// ---- additive blit ----------------------------------------------------------------------------

void BlitAdditiveOurs(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  auto sprite = MakeImage(SpritePixels(256), 256, 256);
  auto frame = MakeImage(FramePixels(), kFrameW, kFrameH);
  Kiln::Graphics g(frame.get());
  // The mode stays set on g, so it is chosen once, outside the timed loop.
  g.SetDrawMode(Kiln::DRAWMODE_ADDITIVE);
  int64_t i = 0;
  for (auto _ : state) {
    g.DrawImage(sprite.get(), PosX(i, 256), PosY(i, 256));
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}

void BlitAdditiveSdl(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  std::vector<uint32_t> spritePixels = SpritePixels(256), framePixels = FramePixels();
  SDL_Surface* sprite = MakeSurface(spritePixels, 256, 256);
  SDL_Surface* frame = MakeSurface(framePixels, kFrameW, kFrameH);
  // Adds the colour times alpha to the frame and clamps at 255. The frame is not restored between
  // draws, so the sums pile up where sprites overlap.
  SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_ADD);
  int64_t i = 0;
  for (auto _ : state) {
    SDL_Rect at{PosX(i, 256), PosY(i, 256), 256, 256};
    SDL_BlitSurface(sprite, nullptr, frame, &at);
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(frame);
}

// ---- full frame ---------------------------------------------------------------------------------

// The game's copy of an opaque layer (its still room, a backdrop) onto the
// frame it draws on: an image made like the frame, drawn whole onto the
// display's draw image.
void FullFrameOurs(benchmark::State& state) {
  benchdisplay::FakeDisplay screen(platform::PixelFormat::XRGB8888());
  // Borrowed from the display: nothing here frees it, and screen must outlive every use of it.
  Kiln::DDImage* frame = screen.display->GetDrawImage();
  std::unique_ptr<Kiln::MemoryImage> layer =
      frame != nullptr ? frame->MakeOpaqueLike(kFrameW, kFrameH) : std::unique_ptr<Kiln::MemoryImage>();
  // The layer is tested first: a null frame leaves the layer null too, so the size checks never
  // follow a null pointer.
  if (layer == nullptr || frame->mWidth != kFrameW || frame->mHeight != kFrameH) {
    state.SkipWithError("no frame-sized display");
    return;
  }
  auto picture = MakeImage(FramePixels(), kFrameW, kFrameH);
  // The picture is drawn into the layer once, before timing, so that the loop copies from an image
  // made like the frame and not from the picture itself.
  Kiln::Graphics(layer.get()).DrawImage(picture.get(), 0, 0);
  Kiln::Graphics g(frame);
  for (auto _ : state) {
    g.DrawImage(layer.get(), 0, 0);
    benchmark::ClobberMemory();
  }
  // The iteration count comes first so that the whole product is computed in 64 bits. At 1,920,000
  // bytes a frame, a 32-bit int would overflow from the 1,119th iteration.
  state.SetBytesProcessed(state.iterations() * kFrameW * kFrameH * 4);
}

void FullFrameMemcpy(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  std::vector<uint32_t> source = FramePixels(), frame = FramePixels();
  for (auto _ : state) {
    // The yardstick for FullFrameOurs: the same 1,920,000 bytes in one block, with no image or
    // drawing calls around the copy.
    std::memcpy(frame.data(), source.data(), frame.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrameW * kFrameH * 4);
}

// ---- rotation -------------------------------------------------------------------------------------

constexpr double kAngle = 37 * kPi / 180;

void RotateOurs(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  auto sprite = MakeImage(SpritePixels(128), 128, 128);
  auto frame = MakeImage(FramePixels(), kFrameW, kFrameH);
  Kiln::Graphics g(frame.get());
  int64_t i = 0;
  for (auto _ : state) {
    // The offset 36 plus the turning point 64 puts the sprite's centre at 100, the middle of a
    // 200-pixel box. The turned square reaches about 90 pixels from there, so it stays inside the
    // frame.
    g.DrawImageRotatedF(sprite.get(), float(PosX(i, 200) + 36), float(PosY(i, 200) + 36), kAngle, 64, 64);
    ++i;
  }
  // Counts the texture's 128 x 128 pixels, not the larger box the turned sprite spans;
  // RotatePixman does the same.
  state.SetItemsProcessed(state.iterations() * 128 * 128);
}

void RotatePixman(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  std::vector<uint32_t> spritePixels = Premultiplied(SpritePixels(128)), framePixels = FramePixels();
  pixman_image_t* sprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, 128, 128, spritePixels.data(), 128 * 4);
  pixman_image_t* frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH, framePixels.data(), kFrameW * 4);
  // Destination -> source: translate to the centre, turn back, translate out.
  // The bounding box of a 128 x 128 square at 37 degrees is about 179 x 179.
  constexpr int kBox = 180;
  pixman_transform_t t;
  // Calls on the transform take effect in the order they are written. Tracing the box's centre:
  // (90, 90) moves to (0, 0), stays there through the rotation, and ends at (64, 64), the sprite's
  // centre.
  pixman_transform_init_translate(&t, pixman_int_to_fixed(-kBox / 2), pixman_int_to_fixed(-kBox / 2));
  // The sine is negated because the transform leads from the frame back to the sprite, so it must
  // undo the turn. The null argument means that no inverse matrix is kept.
  pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(std::cos(kAngle)),
                          pixman_double_to_fixed(-std::sin(kAngle)));
  pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(64), pixman_int_to_fixed(64));
  pixman_image_set_transform(sprite, &t);
  pixman_image_set_filter(sprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  // Samples outside the sprite read as transparent, so the corners of the box leave the frame as
  // it was.
  pixman_image_set_repeat(sprite, PIXMAN_REPEAT_NONE);
  int64_t i = 0;
  for (auto _ : state) {
    // The offset 10 plus half of kBox is 100, the same centre that RotateOurs uses.
    pixman_image_composite32(PIXMAN_OP_OVER, sprite, nullptr, frame, 0, 0, 0, 0, PosX(i, 200) + 10, PosY(i, 200) + 10,
                             kBox, kBox);
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 128 * 128);
  pixman_image_unref(sprite);
  pixman_image_unref(frame);
}

// ---- stretch ----------------------------------------------------------------------------------------

constexpr int kStretchW = 400, kStretchH = 300;

// Scales 256 x 256 up to 400 x 300, so width and height grow by different factors, about 1.56 and
// 1.17.
void StretchOurs(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  auto sprite = MakeImage(SpritePixels(256), 256, 256);
  auto frame = MakeImage(FramePixels(), kFrameW, kFrameH);
  Kiln::Graphics g(frame.get());
  g.SetFastStretch(true);
  int64_t i = 0;
  for (auto _ : state) {
    g.DrawImage(sprite.get(), PosX(i, kStretchW), PosY(i, kStretchH), kStretchW, kStretchH);
    ++i;
  }
  // Items are the 120,000 pixels of the target, not the 65,536 of the source.
  state.SetItemsProcessed(state.iterations() * kStretchW * kStretchH);
}

void StretchSdl(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  std::vector<uint32_t> spritePixels = SpritePixels(256), framePixels = FramePixels();
  SDL_Surface* sprite = MakeSurface(spritePixels, 256, 256);
  SDL_Surface* frame = MakeSurface(framePixels, kFrameW, kFrameH);
  SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
  int64_t i = 0;
  for (auto _ : state) {
    // Here the width and height do count: SDL_BlitScaled takes them as the target size. It also
    // writes the final rectangle back, so it is rebuilt each time.
    SDL_Rect at{PosX(i, kStretchW), PosY(i, kStretchH), kStretchW, kStretchH};
    SDL_BlitScaled(sprite, nullptr, frame, &at);
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * kStretchW * kStretchH);
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(frame);
}

// ---- triangles --------------------------------------------------------------------------------------

// A 256 x 256 sprite as a mesh of 8 x 8 cells (128 triangles), turned and
// gently warped, as a scene or particle system hands them over.
std::vector<Kiln::TriVertex> Mesh(float ox, float oy) {
  constexpr int kCells = 8;
  // Turns a grid corner, 0 to kCells each way, into a vertex: u and v run from 0 to 1, x and y
  // from -128 to 128 around the centre, then come a turn of 0.3 radians and a wave of at most 4
  // pixels. No vertex lies more than about 164 pixels from the centre along either axis.
  auto at = [&](int cx, int cy) {
    float u = float(cx) / kCells, v = float(cy) / kCells;
    float x = (u - 0.5f) * 256, y = (v - 0.5f) * 256;
    float c = std::cos(0.3f), s = std::sin(0.3f);
    float wx = x * c - y * s + 4 * std::sin(v * 6), wy = x * s + y * c + 4 * std::sin(u * 6);
    return Kiln::TriVertex{ox + wx, oy + wy, u, v, 0};
  };
  std::vector<Kiln::TriVertex> out;
  for (int cy = 0; cy < kCells; ++cy)
    for (int cx = 0; cx < kCells; ++cx) {
      // Neighbouring cells compute their shared corners from the same numbers, so the edges match
      // exactly and leave no cracks.
      Kiln::TriVertex a = at(cx, cy), b = at(cx + 1, cy), c = at(cx, cy + 1), d = at(cx + 1, cy + 1);
      // Two triangles share the diagonal from b to c and wind the same way. The 64 cells give 384
      // vertices, listed without indices.
      for (const Kiln::TriVertex& v : {a, b, c, b, d, c}) out.push_back(v);
    }
  return out;
}

void TrianglesOurs(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  auto sprite = MakeImage(SpritePixels(256), 256, 256);
  auto frame = MakeImage(FramePixels(), kFrameW, kFrameH);
  std::vector<Kiln::TriVertex> mesh = Mesh(0, 0);
  // Views the flat vertex list as groups of three. This needs a length divisible by three, and
  // mesh must not grow or go away while tris is in use.
  auto tris = reinterpret_cast<const Kiln::TriVertex(*)[3]>(mesh.data());
  int count = int(mesh.size() / 3);
  int64_t i = 0;
  for (auto _ : state) {
    // The mesh is built around the origin and placed by the last two offsets. A centre at least
    // 180 pixels from the left and top edges, and more than that from the others, keeps its reach
    // of about 164 inside the frame.
    frame->BltTrianglesTex(sprite.get(), tris, count, Kiln::Rect(0, 0, kFrameW, kFrameH), Kiln::Color::White,
                           Kiln::DRAWMODE_NORMAL, float(PosX(i, 360) + 180), float(PosY(i, 360) + 180), false);
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}

void TrianglesSdl(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  std::vector<uint32_t> spritePixels = SpritePixels(256), framePixels = FramePixels();
  SDL_Surface* sprite = MakeSurface(spritePixels, 256, 256);
  SDL_Surface* frame = MakeSurface(framePixels, kFrameW, kFrameH);
  // The renderer draws straight onto the frame surface, which therefore has to outlive it.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, sprite);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  std::vector<Kiln::TriVertex> mesh = Mesh(0, 0);
  std::vector<SDL_Vertex> vertices(mesh.size());
  int64_t i = 0;
  for (auto _ : state) {
    float ox = float(PosX(i, 360) + 180), oy = float(PosY(i, 360) + 180);
    // SDL_RenderGeometry takes final positions and no offset, so the vertices are moved here,
    // inside the timed loop. White as the vertex colour leaves the texture's colours unchanged.
    for (size_t k = 0; k < mesh.size(); ++k)
      vertices[k] = SDL_Vertex{{mesh[k].x + ox, mesh[k].y + oy}, {255, 255, 255, 255}, {mesh[k].u, mesh[k].v}};
    SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), nullptr, 0);
    // SDL may only queue the geometry; the flush makes the drawing happen within the iteration
    // that is timed.
    SDL_RenderFlush(renderer);
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
  // The texture goes before its renderer, because destroying the renderer also frees its textures
  // and would leave this pointer dangling.
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(frame);
}

// Particles: one emitter's worth of a small sprite, scaled and turned under a
// fading tint, drawn by the emitter itself so that the benchmark takes the path
// the game's particles take. Each particle's size and colour come from its
// number.
template <typename Size, typename Tint>
std::unique_ptr<Kiln::ParticleEmitter> LaidOutEmitter(Kiln::Image* sprite, int count, Size size, Tint tint) {
  // Without a file the block stays empty; the particles are laid out here.
  auto emitter = std::make_unique<Kiln::ParticleEmitter>(nullptr, nullptr, 100.0f, false);
  // A plain pointer: the caller keeps the sprite alive for as long as the emitter renders.
  emitter->mParams.mImage = sprite;
  emitter->mNumParticles = count;
  // The count must fit in mParticles. Positions follow the same spread as the blits, with 40
  // pixels of margin: particle 1 lands at (137.3, 101.6), the fractions keeping it off whole
  // pixels.
  for (int i = 0; i < count; ++i) {
    Kiln::Particle& p = emitter->mParticles[i];
    p = Kiln::Particle{};
    p.mX = float(PosX(i, 80) + 40) + 0.3f;
    p.mY = float(PosY(i, 80) + 40) + 0.6f;
    p.mSize = size(i);
    p.mSpin = 1.0f;
    // With a spin of 1, spin times age runs from 0 to 6.2, just short of a full turn in radians,
    // and repeats after 63 particles.
    p.mAge = 0.1f * float(i % 63);
    p.mColor = tint(i);
  }
  return emitter;
}

// Items are the pixels the particles' quads cover, their textures'
// transparent margins included, as BM_BlitAlpha/ours counts its sprite's
// transparent corners: counted once on rows drawn across the whole texture, so
// that the figure stays comparable with earlier runs however much of each row
// the drawing skips.
void RenderParticles(benchmark::State& state, Kiln::ParticleEmitter& emitter, Kiln::Graphics& g) {
  // A setting shared by the whole renderer, not by this emitter, so it must be switched back on
  // before the timed loop and for whatever runs later.
  Kiln::SoftwareTriangles::TrimSpriteRows(false);
  const uint64_t before = Kiln::gRowPixels;
  emitter.Render(&g);
  // The difference is what one render covers. Multiplying it by the iterations below relies on
  // every render covering the same quads.
  const uint64_t covered = Kiln::gRowPixels - before;
  Kiln::SoftwareTriangles::TrimSpriteRows(true);
  const uint64_t start = Kiln::gRowPixels;
  for (auto _ : state) emitter.Render(&g);
  const double drawn = static_cast<double>(Kiln::gRowPixels - start);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * covered));
  // The share of those pixels the rows draw.
  state.counters["drawn"] = drawn / static_cast<double>(std::max<uint64_t>(1, state.iterations() * covered));
}

// Larger than their texture, onto a frame without alpha.
constexpr int kParticles = 120;

void ParticleQuadsOurs(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  auto sprite = MakeImage(SpritePixels(32), 32, 32);
  auto frame = MakeImage(FramePixels(), kFrameW, kFrameH);
  frame->SetImageMode(false, false);
  Kiln::Graphics g(frame.get());
  auto emitter = LaidOutEmitter(
      sprite.get(), kParticles, [](int) { return 1.7f; },
      [](int i) {
        // Alpha falls from 0.67 for the first particle to about 0.27 for the last, while the
        // colour stays the same.
        return Kiln::ColorF{1.0f, 0.86f, 0.63f, 0.67f * (1.0f - 0.6f * float(i) / kParticles)};
      });
  RenderParticles(state, *emitter, g);
}

// The mix a busy level draws: particles mostly smaller than their 32x32
// texture (sizes 0.4 to 1.2), each at its own point of its fade, so no two
// share a colour; drawn onto the display's draw image as the game draws them.
constexpr int kGameParticles = 134;

void ParticleQuadsOursSmall(benchmark::State& state) {
  benchdisplay::FakeDisplay screen(platform::PixelFormat::XRGB8888());
  Kiln::DDImage* frame = screen.display->GetDrawImage();
  if (frame == nullptr || frame->mWidth != kFrameW || frame->mHeight != kFrameH) {
    state.SkipWithError("no frame-sized display");
    return;
  }
  auto sprite = MakeImage(SpritePixels(32), 32, 32);
  auto picture = MakeImage(FramePixels(), kFrameW, kFrameH);
  Kiln::Graphics g(frame);
  // Gives the draw image known contents before anything is measured, so the particles blend over
  // the same pattern as in ParticleQuadsOurs.
  g.DrawImage(picture.get(), 0, 0);
  // For the sizes, 37 and 134 share no factor, so i * 37 takes every remainder once: the sizes are
  // all different and are shuffled against the fade. Particle 1 gets 0.4 + 0.8 * 37 / 134, about
  // 0.62.
  auto emitter = LaidOutEmitter(
      sprite.get(), kGameParticles,
      [](int i) { return 0.4f + 0.8f * float((i * 37) % kGameParticles) / kGameParticles; },
      [](int i) {
        // Falls steadily from 1 to about 0.21 and drives both alpha and green, which rises from
        // 0.6 to about 0.84 as the particle fades.
        const float fade = 1.0f - 0.8f * float(i) / kGameParticles;
        return Kiln::ColorF{1.0f, 0.9f - 0.3f * fade, 0.5f, fade};
      });
  RenderParticles(state, *emitter, g);
}

}  // namespace

// The part before the slash names the task and the part after it who draws, so a filter on
// BM_BlitAlpha runs all three rivals together. No iteration counts are fixed here; the library
// picks them.
BENCHMARK(BlitAlphaOurs)->Name("BM_BlitAlpha/ours");
BENCHMARK(BlitAlphaSdl)->Name("BM_BlitAlpha/sdl");
BENCHMARK(BlitAlphaPixman)->Name("BM_BlitAlpha/pixman");
BENCHMARK(BlitAdditiveOurs)->Name("BM_BlitAdditive/ours");
BENCHMARK(BlitAdditiveSdl)->Name("BM_BlitAdditive/sdl");
BENCHMARK(FullFrameOurs)->Name("BM_FullFrame/ours");
BENCHMARK(FullFrameMemcpy)->Name("BM_FullFrame/memcpy");
BENCHMARK(RotateOurs)->Name("BM_Rotate/ours");
BENCHMARK(RotatePixman)->Name("BM_Rotate/pixman");
BENCHMARK(StretchOurs)->Name("BM_Stretch/ours");
BENCHMARK(StretchSdl)->Name("BM_Stretch/sdl");
BENCHMARK(TrianglesOurs)->Name("BM_Triangles/ours");
BENCHMARK(TrianglesSdl)->Name("BM_Triangles/sdl");
BENCHMARK(ParticleQuadsOurs)->Name("BM_ParticleQuads/ours");
BENCHMARK(ParticleQuadsOursSmall)->Name("BM_ParticleQuads/ours_small");
