#pragma once
// The restaurant view's tips and what each points at. A tip there holds the
// map's buttons until its one way out is taken, pointing at the thing and
// clicking it, so that thing must be drawn where the tip's arrow points.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/data/ResourceBindings.h"
#include "game/program/GameApp.h"
#include "game/screens/board/HintWnd.h"
#include "game/screens/map/MapWnd.h"
#include "graphics/Image.h"
#include "support/DrawnPicture.h"

namespace maptips {

constexpr int kDishTip = 30, kCoffeeTip = 32, kBatteryTip = 33, kDecorTip = 34, kPlateTip = 35;
// The recipe shop and the equipment shops share one dialog id; the decor shop has its own.
constexpr int kEquipmentShopDialog = 1025, kDecorShopDialog = 1100;
// The share of a target's opaque pixels that must show, and how far the
// arrow's point may lie outside the target's picture.
constexpr double kMostlyShown = 0.6;
constexpr int kArrowReach = 30;

// A tip's subject: a picture centred on (mX, mY) in screen pixels, and the
// shop a click on it opens.
struct Target {
  std::string mName;
  Kiln::Image* mImage = nullptr;
  int mX = 0, mY = 0;
  int mShopDialog = 0;
};

inline std::optional<Target> TargetOf(Kiln::GameApp& app, int tip) {
  const Kiln::MapWnd& map = *app.mMapWnd;
  auto sign = [&](const char* name, Kiln::Image* image, const Kiln::MapPoint& at, int dialog) {
    return Target{name, image, map.mX + at.mX, map.mY + at.mY, dialog};
  };
  switch (tip) {
    case kDishTip: {
      if (map.MenuBook().size() < 2) return std::nullopt;
      const Kiln::MenuBookEntry& dish = map.MenuBook()[1];
      return Target{"the dish " + dish.mName, dish.mImage, map.mX + dish.mX, map.mY + dish.mY, kEquipmentShopDialog};
    }
    case kCoffeeTip: return sign("the coffee sign", Kiln::IMAGE_COFE_MAC, map.mSigns.mCoffee, kEquipmentShopDialog);
    case kBatteryTip: return sign("the battery sign", Kiln::IMAGE_AKKUM, map.mSigns.mBattery, kEquipmentShopDialog);
    case kDecorTip: return sign("the decor sign", Kiln::IMAGE_DECOR, map.mSigns.mDecor, kDecorShopDialog);
    case kPlateTip: return sign("the plate sign", Kiln::IMAGE_PLATE, map.mSigns.mPlate, kEquipmentShopDialog);
    default: return std::nullopt;
  }
}

// The words a tip must hold (in any case) to say what its one way out is: the
// click on its subject.
inline std::vector<std::string> WordsOf(int tip) {
  switch (tip) {
    case kDishTip: return {"click", "dish"};
    case kCoffeeTip: return {"click", "coffee"};
    case kBatteryTip: return {"click", "battery"};
    case kDecorTip: return {"click", "decor"};
    case kPlateTip: return {"click", "plates"};
    default: return {};
  }
}

// What the tip's words lack of WordsOf; empty when nothing.
inline std::string WordsFault(int tip, const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string& word : WordsOf(tip)) {
    if (lower.find(word) == std::string::npos)
      return "tip " + std::to_string(tip) + " \"" + text + "\" does not say \"" + word + "\"";
  }
  return "";
}

// The point the bubble's arrow stands for, from where the bubble was placed.
inline Kiln::Point ArrowPoint(const Kiln::HintWnd& bubble) {
  const Kiln::HintWnd::Arrow arrow = bubble.CurrentArrow();
  const int a = arrow.mImage != nullptr ? arrow.mImage->GetHeight() : 0;
  switch (bubble.mPlacement) {
    case Kiln::HintWnd::kLeftDown: return {bubble.mX + bubble.mArrowX + 10, bubble.mY + 235};
    case Kiln::HintWnd::kLeftUp: return {bubble.mX + bubble.mArrowX + 1, bubble.mY - a / 2 + 8};
    case Kiln::HintWnd::kRightDown: return {bubble.mX + 277, bubble.mY + 303};
    default: return {bubble.mX + 274, bubble.mY - a / 2 + 10};
  }
}

// The frame shows the tip's subject and the arrow points at it. Returns what
// is wrong, empty when nothing.
inline std::string TargetFault(Kiln::GameApp& app, int tip, const platform::CapturedFrame& frame) {
  const std::optional<Target> target = TargetOf(app, tip);
  if (!target) return "tip " + std::to_string(tip) + " has no subject on this screen";
  if (target->mImage == nullptr) return "tip " + std::to_string(tip) + ": " + target->mName + " has no picture";
  const double shown = testsupport::DrawnShareCentred(frame, target->mImage, target->mX, target->mY);
  if (shown < kMostlyShown) {
    return "tip " + std::to_string(tip) + " points at " + target->mName + ", which is not drawn (" +
           std::to_string(static_cast<int>(shown * 100)) + "% of it shows)";
  }
  const Kiln::Point at = ArrowPoint(*app.mHintWnd);
  const int halfW = target->mImage->GetWidth() / 2 + kArrowReach, halfH = target->mImage->GetHeight() / 2 + kArrowReach;
  if (std::abs(at.mX - target->mX) > halfW || std::abs(at.mY - target->mY) > halfH) {
    return "tip " + std::to_string(tip) + " points at (" + std::to_string(at.mX) + ", " + std::to_string(at.mY) +
           "), away from " + target->mName;
  }
  return {};
}

}  // namespace maptips
