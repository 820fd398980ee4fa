// The particle effects: one 128-byte ".psi" block each. The game gives every
// effect its picture, so no file names one. Effects started through the effect
// manager stop by themselves (finite life); the three that ride on a field cell
// (lightning product, bonus coin, bomb fuse) run until their cell lets go.
#include <cstring>

#include "Design.h"

namespace datagen::game {

namespace {

struct Rgba {
  float r, g, b, a;
};

struct Effect {
  const char* name;
  int emission;    // particles per second
  float lifetime;  // seconds of emitting, -1 = endless
  float lifeMin, lifeMax;
  float direction, spread;   // radians, 0 = up
  float speedMin, speedMax;  // pixels per step
  float gravity;
  float sizeStart, sizeEnd;
  float spin;
  Rgba from, to;
};

constexpr float kPi = 3.14159265f;
constexpr Rgba kWhite{1, 1, 1, 1}, kGoldC{1, 0.85f, 0.3f, 1}, kFade{1, 1, 1, 0};

const std::vector<Effect> kEffects = {
    // name                  emit  life  pmin  pmax  dir   spread   vmin vmax grav  s0    s1    spin  from to
    {"star", 60, 0.3f, 0.4f, 0.8f, 0, 2 * kPi, 2, 5, 0.1f, 0.8f, 0.1f, 2, kGoldC, {1, 1, 0.6f, 0}},
    {"PH_hint", 80, 0.5f, 0.5f, 1.0f, 0, 2 * kPi, 1, 3, 0, 0.9f, 0.2f, 3, {1, 1, 0.7f, 1}, {1, 0.9f, 0.3f, 0}},
    {"electro5", 120, 0.4f, 0.2f, 0.4f, 0, 2 * kPi, 1, 2, 0, 0.6f, 0.1f, 0, {0.6f, 0.9f, 1, 1}, {0.2f, 0.5f, 1, 0}},
    {"fog", 20, 1.0f, 0.8f, 1.5f, 0, 0.6f, 0.5f, 1.2f, -0.05f, 0.4f, 1.2f, 0.5f, {1, 1, 1, 0.6f}, kFade},
    {"fog1", 30, 1.2f, 1.0f, 1.8f, 0, 0.8f, 0.4f, 1.0f, -0.05f, 0.5f, 1.5f, 0.5f, {0.95f, 0.95f, 1, 0.5f}, kFade},
    {"collaps", 200, 0.1f, 0.3f, 0.6f, 0, 2 * kPi, 2, 5, 0.2f, 0.7f, 0.1f, 4, kWhite, {1, 1, 0.6f, 0}},
    {"collaps2", 200, 0.1f, 0.3f, 0.5f, 0, 2 * kPi, 3, 6, 0, 0.7f, 0.1f, 0, {0.7f, 0.9f, 1, 1}, {0.3f, 0.6f, 1, 0}},
    {"drink_appear", 80, 0.3f, 0.4f, 0.7f, 0, 2 * kPi, 1, 3, 0, 0.6f, 0.1f, 2, kGoldC, kFade},
    {"electro1", 300, 0.3f, 0.2f, 0.4f, 0, 2 * kPi, 2, 6, 0, 0.7f, 0.2f, 0, {0.8f, 0.95f, 1, 1}, {0.3f, 0.6f, 1, 0}},
    {"electro_small",
     60,
     0.5f,
     0.2f,
     0.4f,
     0,
     1.2f,
     1,
     3,
     0.1f,
     0.4f,
     0.1f,
     0,
     {0.8f, 0.95f, 1, 1},
     {0.3f, 0.6f, 1, 0}},
    {"salut1", 250, 0.2f, 0.8f, 1.4f, 0, 2 * kPi, 3, 6, 0.25f, 0.6f, 0.2f, 1, {1, 0.6f, 0.3f, 1}, {1, 1, 0.4f, 0}},
    {"map_build", 40, 1.0f, 0.6f, 1.0f, 0, 1.0f, 2, 4, 0.3f, 0.7f, 0.4f, 3, kWhite, kFade},
    {"map_cursor", 30, 0.5f, 0.4f, 0.8f, 0, 2 * kPi, 0.5f, 1.5f, 0, 0.5f, 0.1f, 1, {1, 1, 0.8f, 1}, kFade},
    {"upgrade_up", 40, 0.8f, 0.6f, 1.0f, 0, 0.5f, 1.5f, 3, -0.05f, 0.6f, 0.3f, 0, {0.5f, 1, 0.5f, 1}, {1, 1, 1, 0}},
    {"level_complete_stars", 100, 0.3f, 0.6f, 1.0f, 0, 2 * kPi, 2, 5, 0.15f, 0.8f, 0.2f, 3, kGoldC, {1, 1, 1, 0}},
    // Each particle is a small copy of the goal banner, drawn additively: a few
    // faint ones that fly apart at once, or their sum at the centre blows out to
    // white over the banner's own lettering (and a tip may hold any frame).
    // The level steps its effects 20 times a second: 10-16 px a step spreads them
    // over the field within a quarter of a second.
    {"goal", 40, 0.2f, 0.5f, 0.8f, 0, 2 * kPi, 10, 16, 0, 0.5f, 0.2f, 0, {1, 1, 1, 0.5f}, {1, 0.9f, 0.6f, 0}},
    {"electro3", 300, 0.4f, 0.2f, 0.5f, 0, 2 * kPi, 3, 7, 0, 0.8f, 0.2f, 0, {0.8f, 0.95f, 1, 1}, {1, 0.6f, 0.2f, 0}},
    {"harts", 30, 0.6f, 0.6f, 1.0f, 0, 0.8f, 1, 2, -0.05f, 0.6f, 0.9f, 0, {1, 0.4f, 0.5f, 1}, {1, 0.6f, 0.7f, 0}},
    // Drawn under its product: the sparks must fly out past the picture's edge
    // (about 20 px from the centre) to show the product carries lightning.
    {"lighting", 60, -1, 0.3f, 0.4f, 0, 2 * kPi, 5, 7, 0, 1.4f, 0.6f, 0, {0.8f, 0.95f, 1, 1}, {0.3f, 0.6f, 1, 0}},
    {"drink", 12, -1, 0.4f, 0.8f, 0, 2 * kPi, 0.3f, 0.8f, 0, 0.4f, 0.1f, 1, kGoldC, kFade},
    {"bomb_fire", 40, -1, 0.2f, 0.4f, 0, 0.7f, 1, 2, -0.05f, 0.4f, 0.05f, 2, {1, 0.8f, 0.3f, 1}, {1, 0.3f, 0.1f, 0}},
};

void Put(std::vector<std::uint8_t>& b, size_t at, const void* value) { std::memcpy(&b[at], value, 4); }
void PutF(std::vector<std::uint8_t>& b, size_t at, float v) { Put(b, at, &v); }

std::vector<std::uint8_t> Encode(const Effect& e) {
  static_assert(sizeof(float) == 4);
  std::vector<std::uint8_t> b(128, 0);
  const std::int32_t emission = e.emission;
  Put(b, 4, &emission);
  PutF(b, 8, e.lifetime);
  PutF(b, 12, e.lifeMin);
  PutF(b, 16, e.lifeMax);
  PutF(b, 20, e.direction);
  PutF(b, 24, e.spread);
  PutF(b, 32, e.speedMin);
  PutF(b, 36, e.speedMax);
  PutF(b, 40, e.gravity);
  PutF(b, 44, e.gravity);
  PutF(b, 64, e.sizeStart);
  PutF(b, 68, e.sizeEnd);
  PutF(b, 72, 0.1f);
  PutF(b, 76, 0);
  PutF(b, 80, e.spin);
  PutF(b, 84, 0.5f);
  const float colours[8] = {e.from.r, e.from.g, e.from.b, e.from.a, e.to.r, e.to.g, e.to.b, e.to.a};
  for (int k = 0; k < 8; ++k) PutF(b, 88 + 4 * size_t(k), colours[k]);
  PutF(b, 120, 0.1f);
  PutF(b, 124, 0.1f);
  return b;
}

}  // namespace

void WriteParticles(Output& out) {
  for (const Effect& e : kEffects) out.Bytes(std::string("effects/") + e.name + ".psi", Encode(e));
}

}  // namespace datagen::game
