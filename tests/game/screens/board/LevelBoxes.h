#pragma once
// Where the things of a level stand on the screen, as the game draws them: the
// tip bubble, the guests' faces, the clock, the goal line and the hunt's
// portraits. The layout rules compare them.
#include <optional>
#include <string>
#include <vector>

#include "game/data/ResourceBindings.h"
#include "game/level/dining/DishTray.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/dining/Person.h"
#include "game/level/dining/PersonAnime.h"
#include "game/level/hunt/PixelHunt.h"
#include "game/program/GameApp.h"
#include "game/screens/board/HintWnd.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "support/LayoutBoxes.h"
#include "support/LevelRooms.h"

namespace testsupport {

// The tip bubble with its arrow.
inline Box TipBox(Kiln::GameApp& app) {
  const Kiln::HintWnd& hint = *app.mHintWnd;
  Kiln::Rect box(hint.mX, hint.mY, hint.mWidth, hint.mHeight);
  const Kiln::HintWnd::Arrow arrow = hint.CurrentArrow();
  if (arrow.mImage != nullptr) {
    box = Union(
        box, Kiln::Rect(hint.mX + arrow.mX, hint.mY + arrow.mY, arrow.mImage->GetWidth(), arrow.mImage->GetHeight()));
  }
  return {"tip " + std::to_string(LevelRoomsView(app).Tutorial().ActiveHint()), box};
}

// The tip bubble without its arrow: what hides what lies under it.
inline Kiln::Rect TipBody(Kiln::GameApp& app) {
  const Kiln::HintWnd& hint = *app.mHintWnd;
  return Kiln::Rect(hint.mX, hint.mY, hint.mWidth, hint.mHeight);
}

// Letters drawn with their base line at y, starting at left.
inline Kiln::Rect TextBox(Kiln::Font* font, const std::string& text, int left, int baseline) {
  if (font == nullptr) return Kiln::Rect(left, baseline, 0, 0);
  return Kiln::Rect(left, baseline - font->GetAscent(), font->StringWidth(text), font->GetHeight());
}
inline Kiln::Rect CentredTextBox(Kiln::Font* font, const std::string& text, int x, int baseline) {
  const int width = font != nullptr ? font->StringWidth(text) : 0;
  return TextBox(font, text, x - width / 2, baseline);
}

// A seated guest's face: the head of the figure, which stands in the upper
// middle of every frame picture (44 of 100 px wide, from 16 to 60 of 130 down).
inline std::optional<Box> Face(const Kiln::Person& person, const std::string& name) {
  const Kiln::PersonAnime* set = person.Anime();
  const Kiln::PersonAnime::State* state = set != nullptr ? set->FindState(person.mAnime, person.mFrame) : nullptr;
  Kiln::Image* image = state != nullptr ? set->StateImage(*state) : nullptr;
  if (image == nullptr) return std::nullopt;
  const int w = image->GetWidth(), h = image->GetHeight();
  const int left = person.mX + set->mShiftX + state->mShiftX - w / 2;
  const int top = person.mY + set->mShiftY + state->mShiftY - h / 2;
  return Box{name, Kiln::Rect(left + w * 28 / 100, top + h * 16 / 130, w * 44 / 100, h * 44 / 130)};
}

// What tells the player the time: the clock picture of a normal level, the
// clock's letters over the hunt's panel.
inline Box Clock(Kiln::GameApp& app) {
  if (LevelRoomsView(app).Data().mLevelType == Kiln::LEVEL_PIXEL_HUNT) {
    // The widest the letters get: "0:00" is as wide as any time shown.
    return {"the clock", CentredTextBox(Kiln::FONT_DEFAULT, "0:00", 736, 68)};
  }
  Kiln::Image* clock = Kiln::IMAGE_CLOCK;
  return {"the clock",
          clock != nullptr ? Kiln::Rect(0, 0, clock->GetCelWidth(), clock->GetCelHeight()) : Kiln::Rect(0, 0, 0, 0)};
}

// The goal line under the stove (normal levels).
inline std::optional<Box> GoalLine(Kiln::GameApp& app) {
  const LevelRoomsView level(app);
  if (level.Data().mLevelType != Kiln::LEVEL_NORMAL) return std::nullopt;
  const Kiln::Purse& purse = level.Purse();
  return Box{"the goal line",
             CentredTextBox(Kiln::FONT_SIMPLE, purse.GoalText(purse.MoneyEarned() >= level.Data().mGoal), 464, 540)};
}

// The hunt's guests on the panel, as drawn in their slots.
inline std::vector<Box> HuntPortraits(const LevelRoomsView& level) {
  std::vector<Box> portraits;
  const Kiln::PixelHunt* hunt = level.PixelHunt();
  if (hunt == nullptr || hunt->mPersonList == nullptr) return portraits;
  constexpr int kFoot[] = {116, 276, 437};
  for (const auto& person : hunt->mPersonList->mPersons) {
    if (person->mSlot < 0 || person->mSlot > 2 || person->mImage == nullptr) continue;
    const int w = person->mImage->GetWidth(), h = person->mImage->GetHeight();
    portraits.push_back({"the portrait of " + person->mName + " in slot " + std::to_string(person->mSlot),
                         OpaqueBox(person->mImage.get(), 736 - w / 2, kFoot[person->mSlot] - h)});
  }
  return portraits;
}

}  // namespace testsupport
