// Art direction of the screens: the house palette (warm wood, cream paper,
// tomato and honey accents), one look per restaurant, and the recurring pieces
// (wooden windows, glossy buttons, paper notes) every screen is built from.
#pragma once

#include <functional>
#include <string>

#include "Paint.h"

namespace datagen::screens {

namespace colours {
inline const Rgb kInk = Hex(0x3A2212);  // outlines and dark lettering
inline const Rgb kCream = Hex(0xFFF6E0);
inline const Rgb kPaper = Hex(0xF3DFB2);
inline const Rgb kPaperEdge = Hex(0xC9A66B);
inline const Rgb kWood = Hex(0x9A5A2C);
inline const Rgb kWoodLight = Hex(0xCB8D4E);
inline const Rgb kWoodDark = Hex(0x5C3216);
inline const Rgb kTomato = Hex(0xE2502E);
inline const Rgb kHoney = Hex(0xF6B93B);
inline const Rgb kMint = Hex(0x4FBFA0);
inline const Rgb kSky = Hex(0x8ED2F2);
inline const Rgb kNight = Hex(0x1F2A4F);
inline const Rgb kLeaf = Hex(0x62AE45);
inline const Rgb kSteel = Hex(0x8C98A6);
inline const Rgb kWhite = Hex(0xFFFFFF);
inline const Rgb kShadow = Hex(0x000000, 0.35);
}  // namespace colours

// Each restaurant has its own colours, used by its room, its front, its decor and
// its picture on the world map.
struct RestaurantLook {
  std::string name;
  Rgb wall, wallLow, floor, floorLine, awning, stripe, trim, accent, sky;
};
const RestaurantLook& Look(int restaurant);  // 1..5

// A framed wooden window filling the canvas (margin keeps a shadow inside the
// picture). Its inside is a menu chalkboard by default, dark enough for the
// white and yellow lettering the dialogs draw on it.
inline const Rgb kBoardTop = Hex(0x2F6260), kBoardBottom = Hex(0x1C3E3D);
// A sill, when given, is all the wood under the inside (shadow included): a
// window whose lowest buttons stand near its bottom edge needs a slim one.
void WoodWindow(Canvas& canvas, double margin, double frame, const Rgb& insideTop = kBoardTop,
                const Rgb& insideBottom = kBoardBottom, double sill = 0);
// The glossy button face; state 0 normal, 1 hover, 2 pressed, 3 disabled.
void ButtonFace(Canvas& canvas, int state, const Rgb& base);
// A cream paper note with a folded corner.
void PaperNote(Canvas& canvas, double x, double y, double w, double h);
// A wooden sign board with lettering.
void SignBoard(Canvas& canvas, const std::string& text, const Rgb& board, const Rgb& letters);

// The chef of the stories: a round cartoon cook, drawn centred at (cx, baseline)
// at the given height; mood 0 happy, 1 surprised, 2 worried; wave lifts an arm.
void Chef(cairo_t* cr, double cx, double baseline, double height, int mood, bool wave);
// A diner figure in the restaurant's colours; variant picks clothes and hair.
void Diner(cairo_t* cr, double cx, double baseline, double height, int variant, int mood);
// A covered dish (plate with food of the given colour) centred at (cx, cy).
void Dish(cairo_t* cr, double cx, double cy, double radius, const Rgb& food);
// A trophy cup of the given height with its base's bottom at (cx, baseline). Its
// medallion shows a star in the gem colour, or what emblem draws centred at
// (x, y) within radius r.
using Emblem = std::function<void(cairo_t* cr, double x, double y, double r)>;
void TrophyCup(cairo_t* cr, double cx, double baseline, double height, const Rgb& metal, const Rgb& gem,
               const Emblem& emblem = nullptr);

}  // namespace datagen::screens
