#pragma once
// What a player reads off a level, each as the pixels it shows when the game's
// own code draws it alone where it stands now: the guests' faces, the tables'
// number plates and mood hearts, the clock and the goal line; and the hunt's
// wanted words, against what lies under them. The layout rules look these up
// in the presented frame: whatever is drawn over one of them, on purpose or
// not, shows there.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "LevelBoxes.h"
#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/dining/Person.h"
#include "game/level/hunt/PixelHunt.h"
#include "game/screens/board/BoardInterface.h"
#include "graphics/Color.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "support/DrawnPicture.h"
#include "support/LevelRooms.h"
#include "widgets/ButtonWidget.h"

namespace testsupport {

struct Sighted {
  std::string mName;
  std::vector<OwnPixel> mPixels;
};

// A seated guest's face: the guest drawn alone, inside the head's box.
inline std::optional<Sighted> FaceSight(const LevelRoomsView& level, const Kiln::Person& person,
                                        const std::string& name) {
  const std::optional<Box> head = Face(person, name);
  if (!head) return std::nullopt;
  const bool coffee = level.Devices().CarryingCoffee();
  return Sighted{name, DrawnAlone(head->mRect, [&](Kiln::Graphics& g) { person.Draw(&g, coffee); })};
}

// Where the room draws an occupied table's number plate and its number, in a
// normal level.
struct PlatePlace {
  Kiln::Image* mPlate = nullptr;
  int mLeft = 0, mTop = 0;
  std::string mNumber;
  int mNumberX = 0, mNumberY = 0;
  Kiln::Rect mArea;  // the plate and the number's letters
  void DrawPlate(Kiln::Graphics& g) const { g.DrawImage(mPlate, mLeft, mTop); }
  void DrawNumber(Kiln::Graphics& g) const {
    Kiln::DrawAlignedText(&g, Kiln::FONT_SIMPLE, mNumber, mNumberX, mNumberY, Kiln::Color::Black, 0);
  }
};
inline std::optional<PlatePlace> PlateAt(const LevelRoomsView& level, const Kiln::GroupChair& table) {
  Kiln::Image* plate = Kiln::IMAGE_TABLE_NUMBER_BIG;
  if (level.Data().mLevelType != Kiln::LEVEL_NORMAL || plate == nullptr || table.AllChairsFree()) return std::nullopt;
  PlatePlace at;
  at.mPlate = plate;
  at.mLeft = static_cast<int>(table.mX - static_cast<float>(plate->GetWidth() / 2));
  at.mTop = static_cast<int>(table.mY - 16 - static_cast<float>(plate->GetHeight()) +
                             static_cast<float>(level.Data().mTableNumberDy));
  at.mNumber = std::to_string(table.mNumber);
  at.mNumberX = static_cast<int>(table.mX - 3);
  at.mNumberY = static_cast<int>(table.mY - 26 + static_cast<float>(level.Data().mTableNumberDy));
  at.mArea = Union(Kiln::Rect(at.mLeft, at.mTop, plate->GetWidth(), plate->GetHeight()),
                   CentredTextBox(Kiln::FONT_SIMPLE, at.mNumber, at.mNumberX, at.mNumberY));
  return at;
}

// The number plate of an occupied table in a normal level, with its number.
inline std::optional<Sighted> PlateSight(const LevelRoomsView& level, const Kiln::GroupChair& table) {
  const std::optional<PlatePlace> at = PlateAt(level, table);
  if (!at) return std::nullopt;
  return Sighted{"the number plate of table " + at->mNumber, DrawnAlone(at->mArea, [&](Kiln::Graphics& g) {
                   at->DrawPlate(g);
                   at->DrawNumber(g);
                 })};
}

// The number on that plate: its letters alone, which are few beside the
// plate's pixels, so that a number covered on a plate left whole is seen.
inline std::optional<Sighted> PlateNumberSight(const LevelRoomsView& level, const Kiln::GroupChair& table) {
  const std::optional<PlatePlace> at = PlateAt(level, table);
  if (!at) return std::nullopt;
  return Sighted{
      "the number on the plate of table " + at->mNumber,
      DrawnLetters(
          at->mArea, [&](Kiln::Graphics& g) { at->DrawPlate(g); }, [&](Kiln::Graphics& g) { at->DrawNumber(g); })};
}

// Where a table that shows its five mood hearts draws them, with room to spare.
inline std::optional<Kiln::Rect> HeartsArea(const Kiln::GroupChair& table) {
  Kiln::Image* heart = Kiln::IMAGE_HEART1;
  if (!table.mShowHearts || heart == nullptr) return std::nullopt;
  Kiln::Rect area;
  for (const Kiln::TableOffset& at : table.mHeartOffsets) {
    const Kiln::Rect one(static_cast<int>(table.mX) + at.mDx - heart->GetWidth(),
                         static_cast<int>(table.mY) + at.mDy - heart->GetHeight(), 2 * heart->GetWidth(),
                         2 * heart->GetHeight());
    area = area.mWidth == 0 ? one : Union(area, one);
  }
  return area;
}

// The five mood hearts of a table that shows them.
inline std::optional<Sighted> HeartsSight(const Kiln::GroupChair& table) {
  const std::optional<Kiln::Rect> area = HeartsArea(table);
  if (!area) return std::nullopt;
  return Sighted{"the hearts of table " + std::to_string(table.mNumber),
                 DrawnAlone(*area, [&](Kiln::Graphics& g) { table.DrawHearts(&g); })};
}

// The clock: the clock face of a normal or Inlay level, the time's letters over
// the hunt's panel.
inline Sighted ClockSight(Kiln::GameApp& app) {
  LevelRooms level(app);
  const Box clock = Clock(app);
  Kiln::Rect area = clock.mRect;
  area.mX -= 2, area.mY -= 2, area.mWidth += 4, area.mHeight += 4;
  if (level.Data().mLevelType == Kiln::LEVEL_PIXEL_HUNT) {
    const std::string time = Kiln::PixelHunt::ClockText(level.Clock().TimeLeft());
    return {"the clock", DrawnAlone(area, [&](Kiln::Graphics& g) {
              Kiln::DrawAlignedText(&g, Kiln::FONT_DEFAULT, time, 736, 68, Kiln::Color::White, 0);
            })};
  }
  return {"the clock", DrawnAlone(area, [&](Kiln::Graphics& g) { level.Clock().DrawClock(&g); })};
}

// The goal line of a normal level, once it has faded in: its letters over the
// calendar they are written on.
inline std::optional<Sighted> GoalSight(Kiln::GameApp& app) {
  constexpr int kFadeTicks = 100;
  const LevelRoomsView level(app);
  const std::optional<Box> goal = GoalLine(app);
  if (!goal || level.Clock().Tick() < level.Run().mIntroEndTick + kFadeTicks) return std::nullopt;
  const std::string text = level.Purse().GoalText(level.Purse().MoneyEarned() >= level.Data().mGoal);
  Kiln::Rect area = goal->mRect;
  area.mX -= 3, area.mY -= 3, area.mWidth += 6, area.mHeight += 6;
  return Sighted{"the goal line", DrawnLetters(
                                      area,
                                      [](Kiln::Graphics& g) {
                                        if (Kiln::IMAGE_CALENDAR != nullptr)
                                          g.DrawImageF(Kiln::IMAGE_CALENDAR, 385.0f, 496.0f);
                                      },
                                      [&](Kiln::Graphics& g) {
                                        Kiln::DrawAlignedText(&g, Kiln::FONT_SIMPLE, text, 464, 540,
                                                              Kiln::Color(13, 94, 36), 0);
                                      })};
}

// The level's Menu button, where the board shows it: its picture drawn alone.
// None while it waits off the screen for the intro to slide it in.
inline std::optional<Sighted> MenuButtonSight(Kiln::GameApp& app) {
  Kiln::ButtonWidget& button = *app.mBoardInterface->mPauseButton;
  // The intro's last frame may leave it a few pixels short of its place, its
  // transparent margin beyond the screen's edge.
  const Kiln::Rect place = Kiln::Rect(button.mX, button.mY, button.mWidth, button.mHeight)
                               .Intersection(Kiln::Rect(0, 0, kScreenW, kScreenH));
  if (!button.mVisible || place.mWidth <= 0 || place.mHeight <= 0) return std::nullopt;
  return Sighted{"the Menu button", DrawnAlone(place, [&](Kiln::Graphics& g) {
                   g.Translate(button.mX, button.mY);
                   button.Draw(&g);
                 })};
}

// A paid table eats where it stands before it slides out.
inline bool StandsEating(const Kiln::GroupChair& table) {
  return table.mCycling && table.mSlidingOut && table.mPayTimer <= table.mTimeEat;
}

// Everything of the dining room and the head-up display a player reads now; a
// table that slides out with its paid guests, or back to the end of the queue,
// is left out until it stands in the queue again. With the level held still
// (a tip stands) nothing passes: a paid table eating in its place is read too,
// and the Menu button.
inline std::vector<Sighted> ReadableThings(Kiln::GameApp& app, bool heldStill = false) {
  const LevelRoomsView level(app);
  std::vector<Sighted> things;
  if (level.Data().mLevelType != Kiln::LEVEL_PIXEL_HUNT) {
    for (const auto& table : level.Dining().Tables()) {
      if (table->mCycling && !(heldStill && StandsEating(*table))) continue;
      for (auto& chair : table->mChairs) {
        const Kiln::Person* person = chair->mPerson;
        if (person == nullptr || person->mLeaving) continue;
        const std::string name = "the face of a guest at table " + std::to_string(table->mNumber);
        if (auto face = FaceSight(level, *person, name)) things.push_back(std::move(*face));
      }
      if (auto plate = PlateSight(level, *table)) things.push_back(std::move(*plate));
      if (auto number = PlateNumberSight(level, *table)) things.push_back(std::move(*number));
      if (auto hearts = HeartsSight(*table)) things.push_back(std::move(*hearts));
    }
  }
  things.push_back(ClockSight(app));
  if (auto goal = GoalSight(app)) things.push_back(std::move(*goal));
  if (heldStill) {
    if (auto menu = MenuButtonSight(app)) things.push_back(std::move(*menu));
  }
  return things;
}

// ---- the hunt's word list ------------------------------------------------------------

// WCAG's relative luminance of an sRGB colour, and the contrast of two.
inline double Luminance(uint32_t rgb) {
  auto channel = [](uint32_t v) {
    const double c = static_cast<double>(v & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}
inline double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One wanted word on the panel: how many of its letter pixels the frame shows
// at 3:1 or more against what lies under them.
struct WordContrast {
  std::string mWord;
  int mLetters = 0;
  int mClear = 0;
  double Share() const { return mLetters > 0 ? static_cast<double>(mClear) / mLetters : 0; }
};

// The words the hunt's guests want, as the frame shows them (language hunts).
// A letter pixel is one the word covers whole; what lies under it is the
// nearest pixel of its row that the word leaves untouched. Each word is drawn
// again alone through the hunt, which takes the rooms mutable.
inline std::vector<WordContrast> WantedWords(LevelRooms level, const platform::CapturedFrame& frame) {
  std::vector<WordContrast> words;
  Kiln::PixelHunt* hunt = level.PixelHunt();
  if (hunt == nullptr || hunt->mPersonList == nullptr || !hunt->mPersonList->mLanguage) return words;
  constexpr int kWordsX = 676, kWordsW = 120, kWordH = 25, kNearest = 12;
  constexpr int kWordsTop[] = {132, 290, 451};
  for (auto& person : hunt->mPersonList->mPersons) {
    if (!person->mShown || person->mSlot < 0 || person->mSlot > 2) continue;
    const int top = kWordsTop[person->mSlot];
    const Kiln::Rect area(kWordsX - 4, top - 4, kWordsW + 8, 3 * kWordH + 8);
    const auto draw = [&](Kiln::Graphics& g) { person->DrawWanted(&g, false, true); };
    const std::vector<OwnPixel> letters = DrawnAlone(area, draw);
    PixelMask touched(frame.size.width, frame.size.height);
    touched.AddDrawn(area, draw);
    const auto ground = [&](int x, int y) -> std::optional<uint32_t> {
      for (int d = 1; d <= kNearest; ++d) {
        for (const int gx : {x - d, x + d}) {
          if (gx >= 0 && gx < frame.size.width && !touched.Has(gx, y)) return frame.RgbAt(gx, y);
        }
      }
      return std::nullopt;
    };
    for (size_t k = 0; k < person->mWanted.size() && k < 3; ++k) {
      if (!person->mWanted[k]->mPresent) continue;
      WordContrast word{person->mWanted[k]->mLanguageText};
      const int wordTop = top + kWordH * static_cast<int>(k);
      for (const OwnPixel& p : letters) {
        if (p.mY < wordTop || p.mY >= wordTop + kWordH) continue;
        ++word.mLetters;
        const std::optional<uint32_t> under = ground(p.mX, p.mY);
        word.mClear += under && Contrast(frame.RgbAt(p.mX, p.mY), *under) >= 3.0 ? 1 : 0;
      }
      words.push_back(word);
    }
  }
  return words;
}

}  // namespace testsupport
