// The level drawn every frame, in layers from the back: the level's scene, the
// dining room, the field, the calendar with the goal and money, the clock, the
// order bubbles and hearts, the trays, the devices beside the field, the Inlay
// button, the move hint and last the tray on the pointer. Floating items and
// the particle layer follow in their own pass, left out while a tip stands.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/comics/Comics.h"
#include "game/data/AlignedText.h"
#include "game/data/LanguageTable.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/level/editor/AnimationEditor.h"
#include "game/level/hunt/PixelHunt.h"
#include "graphics/Color.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Kiln {

namespace {

const Color kGoalGreen(13, 94, 36);
constexpr int kHudFadeTicks = 100;
constexpr float kCalendarX = 385.0f, kCalendarY = 496.0f;
constexpr int kHudCentreX = 464;
constexpr int kGoalLineY = 540;
constexpr int kMoneyLineY = 567;

int Width(const Image* image) { return image ? image->GetWidth() : 0; }
int Height(const Image* image) { return image ? image->GetHeight() : 0; }

}  // namespace

void LevelState::Draw(Graphics* g) {
  if (mEditorMode == 1) {
    if (mAnimationEditor != nullptr) mAnimationEditor->Draw(g);
    return;
  }
  // The still layer draws the room, the tables and the stove's still parts
  // when it can; else each is drawn here.
  const bool layered = mStillLayer.DrawUnder(
      g, {*this, *this, mComics.get(), StoveDrawnWhole(), Carried() != nullptr, CarryingCoffee(), mCoinX, mCoinY});
  if (!layered) DrawRoom(g);
  if (mLevelType >= LEVEL_PIXEL_HUNT) {
    if (mPixelHunt) mPixelHunt->Draw(g);
    return;
  }
  if (!layered) DrawTables(g, CarryingCoffee());
  DrawField(g);
  const bool afterIntro = Tick() >= mIntroEndTick;
  if (mLevelType == LEVEL_NORMAL && afterIntro && IMAGE_CALENDAR) g->DrawImageF(IMAGE_CALENDAR, kCalendarX, kCalendarY);
  DrawHud(g);
  DrawClock(g);
  for (const GroupChair* table : Tables()) table->DrawOrderBubble(g, *this, Tick());
  for (const GroupChair* table : Tables()) table->DrawHearts(g);
  DrawTrays(g);
  if (afterIntro && mLevelType == LEVEL_NORMAL) {
    if (CoffeeMachineEnabled()) DrawCoffeeMachine(g);
    if (BatteryEnabled()) DrawBattery(g);
    if (CoffeeMachineEnabled()) DrawCoffeeCup(g);
  }
  if (afterIntro && mLevelType == LEVEL_INLAY) DrawInlayButton(g);
  DrawMoveHint(g);
  if (Carried() && ActiveHint() == -1) DrawTray(g, *Carried());
}

// A tip holds the level still, and with it whatever was in flight: a bill
// rising from its table, a heart falling from its row, a badge, a coin, the
// sparks of a served dish. Standing there they would hide the plates, hearts
// and faces under them for as long as the tip stays, so they wait unseen and
// show again, where they stopped, once it goes.
void LevelState::DrawFloatingItems(Graphics* g) {
  if (ActiveHint() != -1) return;
  FloatingLayer::DrawFloatingItems(g);
}

StoveFrame LevelState::StoveNow() const {
  return {Tick(), StoveStanding(), Carried() != nullptr, ActiveHint(), &mStillLayer};
}

void LevelState::DrawField(Graphics* g) { DrawStove(g, StoveNow()); }

void LevelState::DrawBurner(Graphics* g, int column, int row) {
  Stove::DrawBurner(g, column, row, Carried() != nullptr);
}

Image* LevelState::StillBurner(int column, int row) const {
  return Stove::StillBurner(column, row, Carried() != nullptr);
}

bool LevelState::StoveStanding() const { return Tick() > mIntroStartTick && Tick() >= mIntroEndTick; }

bool LevelState::StoveDrawnWhole() const {
  return mLevelType < LEVEL_PIXEL_HUNT && BackgroundImage() != nullptr && BackgroundImage() == LoadedBackground() &&
         StoveStanding();
}

void LevelState::DrawRoom(Graphics* g) {
  if (mComics) DrawRoomScene(g, *mComics, *this, StoveDrawnWhole());
}

// --- Head-up display -----------------------------------------------------------------

void LevelState::DrawHud(Graphics* g) {
  if (Tick() < mIntroEndTick) return;
  int alpha = 255;
  if (Tick() < mIntroEndTick + kHudFadeTicks) {
    alpha = (Tick() - mIntroEndTick) * 255 / kHudFadeTicks;
    g->SetColor(Color(255, 255, 255, alpha));
    g->SetColorizeImages(true);
  }
  const auto colour = [alpha](const Color& c) { return Color(c.mRed, c.mGreen, c.mBlue, alpha); };
  if (mLevelType == LEVEL_NORMAL) {
    DrawAlignedText(g, FONT_SIMPLE, GoalText(MoneyEarned() >= mGoal), kHudCentreX, kGoalLineY, colour(kGoalGreen), 0);
    DrawAlignedText(g, FONT_DEFAULT_BLUE, Money(MoneyHeld()), kHudCentreX, kMoneyLineY, colour(Color::White), 0);
  }
  const PlayerProfile* player = Player();
  const int purse = player ? player->mMoney : 0;
  DrawAlignedText(g, FONT_DEFAULT_BLUE, CoinText(purse), mCoinX + Width(IMAGE_COIN_SMALL) / 2 + 4, mCoinY + 6,
                  colour(Color::White), -1);
  DrawAlignedText(g, FONT_DEFAULT, mApp->LevelText(76) + " " + std::to_string(mApp->ProfileLevel()),
                  Width(IMAGE_CLOCK) / 20 + 5, 15, colour(Color::White), -1);
  g->SetColorizeImages(false);
  g->SetColor(Color::White);
}

// --- Devices -------------------------------------------------------------------------

void LevelState::DrawInlayButton(Graphics* g) {
  Image* ready = IMAGE_W_BUTTON_INLAY;
  if (ready == nullptr) return;
  const int w = Width(ready), h = Height(ready);
  const int left = mButtonX - w / 2, top = mButtonY - h / 2;
  Font* font = FONT_DEFAULT;
  if (!mInlayReady) {
    // The button fills from the left while the wait runs.
    const int filled = mTimeButton > 0 ? std::clamp(w * mInlayTicks / mTimeButton, 0, w) : w;
    g->SetClipRect(left, top, filled, h);
    g->DrawImage(ready, left, top);
    if (IMAGE_W_BUTTON_INLAY_DISABLED) {
      g->SetClipRect(left + filled, top, w - filled, h);
      g->DrawImage(IMAGE_W_BUTTON_INLAY_DISABLED, left, top);
    }
    g->ClearClipRect();
    font = FONT_DEFAULT_BLUE;
  } else {
    g->DrawImage(ready, left, top);
  }
  const int fontHeight = font ? font->GetHeight() : 0;
  DrawAlignedText(g, font, mInlaySkipLabel, mButtonX, mButtonY + fontHeight / 3, Color::White, 0);
}

}  // namespace Kiln
