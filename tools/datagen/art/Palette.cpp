#include "Palette.h"

#include <array>
#include <stdexcept>

namespace datagen {

namespace {

// wall, wall trim, floor, wood, dark wood, cloth, cloth stripe, accent, stove, dark stove, metal
const std::array<Palette, 5> kPalettes = {{
    // The roadside diner: warm red and cream.
    {Colour::Hex(0xF3D9B1), Colour::Hex(0xB5523B), Colour::Hex(0x9C6B43), Colour::Hex(0xC98A4B), Colour::Hex(0x7A4A24),
     Colour::Hex(0xE8E2D0), Colour::Hex(0xD2433A), Colour::Hex(0xE4572E), Colour::Hex(0x5A3E36), Colour::Hex(0x33231F),
     Colour::Hex(0xB8BEC6)},
    // The seaside grill: sea blue and white.
    {Colour::Hex(0xD8EEF5), Colour::Hex(0x2F6F9F), Colour::Hex(0xC7B08A), Colour::Hex(0xD9C29A), Colour::Hex(0x8B6F47),
     Colour::Hex(0xFFFFFF), Colour::Hex(0x3A8DC8), Colour::Hex(0x1F9BD1), Colour::Hex(0x2E4A62), Colour::Hex(0x1A2B3A),
     Colour::Hex(0xC9D3DC)},
    // The garden bistro: leaf green and terracotta.
    {Colour::Hex(0xE6F0C8), Colour::Hex(0x5E8C31), Colour::Hex(0xB46A45), Colour::Hex(0xA7773F), Colour::Hex(0x5F4123),
     Colour::Hex(0xF7F3E3), Colour::Hex(0x7DB043), Colour::Hex(0x6BA539), Colour::Hex(0x3F4A2E), Colour::Hex(0x242B19),
     Colour::Hex(0xBFC5B4)},
    // The lantern house: lacquer red, black and gold.
    {Colour::Hex(0xF6E3C3), Colour::Hex(0x9E1B1B), Colour::Hex(0x5B2C1A), Colour::Hex(0x3B1F16), Colour::Hex(0x1E0F0A),
     Colour::Hex(0xF2D48F), Colour::Hex(0xC1272D), Colour::Hex(0xE0A526), Colour::Hex(0x3A1C16), Colour::Hex(0x1C0C09),
     Colour::Hex(0xD4B26A)},
    // The grand palace: royal purple and gold.
    {Colour::Hex(0xEDE3F5), Colour::Hex(0x5B2C83), Colour::Hex(0x6E5A7E), Colour::Hex(0xE8D7A8), Colour::Hex(0x8C6D2F),
     Colour::Hex(0xFFFDF5), Colour::Hex(0xB38B2E), Colour::Hex(0x8E44AD), Colour::Hex(0x3B2A4E), Colour::Hex(0x1F1530),
     Colour::Hex(0xE3D3A3)},
}};

}  // namespace

const Palette& RestaurantPalette(int restaurant) {
  if (restaurant < 0 || restaurant >= int(kPalettes.size()))
    throw std::out_of_range("no palette for restaurant " + std::to_string(restaurant));
  return kPalettes[size_t(restaurant)];
}

}  // namespace datagen
