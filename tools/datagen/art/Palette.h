// One palette per restaurant: every picture of a restaurant (field frame, tables,
// chairs, room) takes its colours from here, so the five places look distinct and
// each looks of a piece.
#pragma once

#include "Canvas.h"

namespace datagen {

struct Palette {
  Colour wall, wallTrim, floor, wood, woodDark, cloth, clothStripe, accent, stove, stoveDark, metal;
};

// restaurant 0..4
const Palette& RestaurantPalette(int restaurant);

// Colours shared by the interface of every restaurant.
namespace ui {
inline const Colour kInk = Colour::Hex(0x2B1B12);  // outlines of interface art
inline const Colour kCream = Colour::Hex(0xFFF4D6);
inline const Colour kGold = Colour::Hex(0xF5B81C);
inline const Colour kGoldDark = Colour::Hex(0xB9770E);
inline const Colour kRed = Colour::Hex(0xD93A2B);
inline const Colour kGreen = Colour::Hex(0x4CAF50);
inline const Colour kBlue = Colour::Hex(0x2E86DE);
inline const Colour kSteel = Colour::Hex(0x8A96A3);
inline const Colour kSteelDark = Colour::Hex(0x46505B);
inline const Colour kShadow = Colour{0, 0, 0, 0.4};
}  // namespace ui

}  // namespace datagen
