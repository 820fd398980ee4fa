// The restaurant view of the map: the restaurant's shop scene, the product panel
// with the menu book and the player's money, and the four shop signs.
#include <cmath>

#include "app/AppCursor.h"
#include "game/comics/Comics.h"
#include "game/data/AlignedText.h"
#include "game/data/LanguageTable.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/map/MapWnd.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Transform.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
constexpr float kPi = 3.14159265f;
// UpdateRestaurantView raises the panel's alpha over this many updates: tick 15 gives 15 * 255 /
// 30 = 127, and from tick 30 on it stays at 255.
constexpr int kProductFadeTicks = 30;
// The length of one swell of a hovered picture. Callers stop pulsing once mHoverTicks reaches this
// value, which is also where Pulse comes back to 1, so the picture does not jump.
constexpr int kPulseTicks = 20;
// Tutorial hints that point at one thing of this view.
constexpr int kHintDish = 30, kHintCoffee = 32, kHintBattery = 33, kHintDecor = 34, kHintPlate = 35;
// Shop kinds of the equipment shop.
constexpr int kShopCoffee = 3, kShopBattery = 5, kShopPlates = 6, kShopDish = 8;
const Color kYellow(255, 255, 0);

// The right and bottom edges lie outside: a picture 41 wide centred on 100 starts at 100 - 20 = 80
// and covers x from 80 to 120. DrawCentred halves the size in the same way, so the hit area
// matches the picture as drawn at rest; a swelling picture keeps that area. A missing picture is
// never hit.
bool InCentredImage(const Image* image, int cx, int cy, int x, int y) {
  if (image == nullptr) return false;
  const int left = cx - image->GetWidth() / 2, top = cy - image->GetHeight() / 2;
  return x >= left && x < left + image->GetWidth() && y >= top && y < top + image->GetHeight();
}

// Draws the picture centred on (cx, cy), scaled about its centre.
void DrawCentred(Graphics* g, Image* image, int cx, int cy, float scale) {
  if (image == nullptr) return;
  // The exact comparison works because callers pass the literal 1.0f when nothing pulses. Such
  // pictures keep whole-pixel positions and need no transform.
  if (scale == 1.0f) {
    g->DrawImage(image, cx - image->GetWidth() / 2, cy - image->GetHeight() / 2);
    return;
  }
  Transform transform;
  transform.Scale(scale, scale);
  g->DrawImageTransformF(image, transform, static_cast<float>(cx), static_cast<float>(cy));
}

// Half a sine wave over kPulseTicks: with depth 0.2 the scale is 1.0 at tick 0, 1.2 at tick 10 and
// about 1.0 again at tick 20. Beyond that the sine turns negative and would shrink the picture,
// hence the tick tests in the callers.
float Pulse(int ticks, float depth) {
  return 1.0f + depth * std::sin(kPi * static_cast<float>(ticks) / static_cast<float>(kPulseTicks));
}
}  // namespace

// One sign of the view, in drawing order: decor, plates, coffee machine, battery.
struct MapWnd::Sign {
  // Points at the window's own hover flag, so a write through a freshly built list of signs still
  // reaches the window.
  bool* mHovered;
  const MapPoint* mCentre;
  int mTextX;
  int mThreshold;
  // While this hint is active, the sign is the one of the four that can react to the pointer.
  int mHint;
  Image* mImage;
  Image* mDisabledImage;
  Image* mLabel;
};

// Built anew on each call, since the thresholds come from the current level state.
// MouseMoveRestaurant picks signs by their index here, so the order must stay. The slots of
// mEnableLevels run differently: plates 0, coffee machine 1, battery 2, decor 3. Without a level
// state each threshold is 0.
std::vector<MapWnd::Sign> MapWnd::Signs() {
  const LevelDoor* level = Door();
  auto threshold = [level](size_t slot) { return level != nullptr ? level->View().mEnableLevels[slot] : 0; };
  return {
      {&mDecorSignHovered, &mSigns.mDecor, mSigns.mDecorTextX, threshold(3), kHintDecor, IMAGE_DECOR,
       IMAGE_DECOR_DISABLE, IMAGE_TEXT_RESTORAN},
      {&mPlateSignHovered, &mSigns.mPlate, mSigns.mPlateTextX, threshold(0), kHintPlate, IMAGE_PLATE,
       IMAGE_PLATE_DISABLE, IMAGE_TEXT_PLATE},
      {&mCoffeeSignHovered, &mSigns.mCoffee, mSigns.mCoffeeTextX, threshold(1), kHintCoffee, IMAGE_COFE_MAC,
       IMAGE_COFE_MAC_DISABLE, IMAGE_TEXT_COFFE_MAC},
      {&mBatterySignHovered, &mSigns.mBattery, mSigns.mBatteryTextX, threshold(2), kHintBattery, IMAGE_AKKUM,
       IMAGE_AKKUM_DISABLE, IMAGE_TEXT_AKKUM},
  };
}

// The comparison is strict: with threshold 4 the sign opens at level 5.
bool MapWnd::SignAvailable(int threshold) const { return PlayerLevel() > threshold; }

// The scene steers the panel through its variable: the panel is hidden unless the variable of this
// name reads 1. Updating, drawing and the dishes' hover and click tests all ask here, so they
// agree.
bool MapWnd::ProductPanelShown() const {
  const Comics* scene = mMapComics.get();
  return scene != nullptr && scene->mVarName == "ShowProduct" && scene->mVarValue == 1;
}

bool MapWnd::DishShown(const MenuBookEntry& entry) const {
  // A dish new at this level stands behind its question sign until the
  // new-recipe label lifts the sign; from then on it shows like any other, so
  // that the player sees what was announced and what the tip points at.
  const bool held = entry.mNewThisLevel && entry.mNotYetAvailable;
  // The level test is inclusive, unlike that of the signs: with mLevelDish 4 the dish shows at
  // level 4.
  return ProductPanelShown() && entry.mValid && entry.mImage != nullptr && PlayerLevel() >= entry.mLevelDish && !held;
}

// ---- update --------------------------------------------------------------------------------

void MapWnd::UpdateRestaurantView() {
  LevelDoor* level = Door();
  if (level == nullptr) return;
  level->UpdateHints();
  if (mMapComics != nullptr) mMapComics->Update();
  // The scene is updated first, so a change of ShowProduct counts in the same update. While the
  // panel is hidden, its fade, the pulse clock and the announcements stand still.
  if (!ProductPanelShown()) return;
  ++mProductTicks;
  if (mProductTicks < kProductFadeTicks)
    mProductAlpha = mProductTicks * 255 / kProductFadeTicks;
  else
    mProductAlpha = 255;
  // The panel's pulses and announcements advance here, never while drawing.
  ++mHoverTicks;
  AnnounceNewDishes();
}

void MapWnd::AnnounceNewDishes() {
  const int level = PlayerLevel();
  for (MenuBookEntry& entry : mMenuBook) {
    if (level < entry.mLevelQuestion || !entry.mAnnounceNew) continue;
    AnnounceDish(entry);
    mApp->PlaySample(SOUND_NEW_RECEIP_AVAILABLE);
    // Cleared at once, because this method runs on every update with the panel shown; otherwise
    // the label and the sound would start again each time.
    entry.mAnnounceNew = false;
  }
}

// ---- drawing -------------------------------------------------------------------------------

void MapWnd::DrawRestaurantView(Graphics* g) {
  if (mMapComics != nullptr) mMapComics->Draw(g);
  if (ProductPanelShown()) {
    const Color tint(255, 255, 255, mProductAlpha);
    const Color yellow(kYellow.mRed, kYellow.mGreen, kYellow.mBlue, mProductAlpha);
    // With colorizing on, images take the current colour, so the tint's alpha fades them in along
    // with the text. It is switched off again before the frame and the floating items, which take
    // no part in this fade.
    g->SetColorizeImages(true);
    g->SetColor(tint);
    DrawAlignedText(g, FONT_BUTTON_SMALL, mApp->GetText(73), 5, 35, tint, -1);
    DrawProductPanel(g);
    const PlayerProfile* player = mApp->CurrentPlayer();
    const std::string label = mApp->GetText(60) + " ";
    const std::string money = CoinText(player != nullptr ? player->mMoney : 0);
    // Label and amount are drawn separately, so the amount starts at the measured end of the
    // label. With widths of 80 and 130 the amount begins at x 90 and the coin at 142, two pixels
    // after the text. Without the font both widths are 0.
    const int labelWidth = FONT_DEFAULT != nullptr ? FONT_DEFAULT->StringWidth(label) : 0;
    const int bothWidth = FONT_DEFAULT != nullptr ? FONT_DEFAULT->StringWidth(label + money) : 0;
    DrawAlignedText(g, FONT_DEFAULT, label, 10, 62, yellow, -1);
    DrawAlignedText(g, FONT_DEFAULT, money, labelWidth + 10, 62, yellow, -1);
    g->SetColor(tint);
    if (IMAGE_COIN_SMALL != nullptr) g->DrawImage(IMAGE_COIN_SMALL, bothWidth + 12, 65 - ImageHeight(IMAGE_COIN_SMALL));
    DrawSigns(g);
    if (IMAGE_TEXT_UPGRADE != nullptr) {
      g->DrawImage(IMAGE_TEXT_UPGRADE, 400 - ImageWidth(IMAGE_TEXT_UPGRADE) / 2, 605 - ImageHeight(IMAGE_TEXT_UPGRADE));
    }
    g->SetColorizeImages(false);
  }
  DrawFrame(g);
  // Nothing is drawn between the two passes here, so both layers lie over the frame and the panel.
  DrawFloatingItems(g, false);
  DrawFloatingItems(g, true);
}

void MapWnd::DrawSigns(Graphics* g) {
  for (const Sign& sign : Signs()) {
    const int x = sign.mCentre->mX, y = sign.mCentre->mY;
    if (!SignAvailable(sign.mThreshold)) {
      DrawCentred(g, sign.mDisabledImage, x, y, 1.0f);
      if (IMAGE_COMING_SOON != nullptr) {
        g->DrawImage(IMAGE_COMING_SOON, sign.mTextX - ImageWidth(IMAGE_COMING_SOON) / 2,
                     585 - ImageHeight(IMAGE_COMING_SOON));
      }
      continue;
    }
    // Signs and dishes share the one clock mHoverTicks: MouseMoveRestaurant sets it to 0 and
    // UpdateRestaurantView advances it.
    const bool pulsing = *sign.mHovered && mHoverTicks < kPulseTicks;
    DrawCentred(g, sign.mImage, x, y, pulsing ? Pulse(mHoverTicks, 0.1f) : 1.0f);
    if (sign.mLabel != nullptr) {
      g->DrawImage(sign.mLabel, sign.mTextX - ImageWidth(sign.mLabel) / 2, 585 - ImageHeight(sign.mLabel));
    }
  }
}

void MapWnd::DrawProductPanel(Graphics* g) {
  const int level = PlayerLevel();
  const Color tint(255, 255, 255, mProductAlpha);
  const Color yellow(kYellow.mRed, kYellow.mGreen, kYellow.mBlue, mProductAlpha);
  const int coinWidth = ImageWidth(IMAGE_COIN_SMALL), coinHeight = ImageHeight(IMAGE_COIN_SMALL);
  for (const MenuBookEntry& entry : mMenuBook) {
    if (DishShown(entry)) {
      const bool pulsing = entry.mHovered && !entry.mOwned && mHoverTicks < kPulseTicks;
      g->SetColor(tint);
      DrawCentred(g, entry.mImage, entry.mX, entry.mY, pulsing ? Pulse(mHoverTicks, 0.2f) : 1.0f);
      if (entry.mOwned) {
        if (IMAGE_SOLD != nullptr) {
          g->DrawImage(IMAGE_SOLD, entry.mX - ImageWidth(IMAGE_SOLD) / 2, entry.mY - ImageHeight(IMAGE_SOLD) / 2 + 30);
        }
      } else {
        // Rows count from 1; the clamp keeps the index within 0 to 2 whatever the entry holds.
        const int row = std::clamp(entry.mPriceRow, 1, 3);
        const int y = mMenuBookRecord.mPriceRowY[static_cast<size_t>(row - 1)];
        const std::string price = CoinText(entry.mPrice);
        // Price and coin are centred as one block. With a price 40 wide and a coin 20 wide, w is
        // 60: the text runs from mX - 30 to mX + 10 and the coin starts at mX + 12. Writing the
        // right half as w - w / 2 keeps the spare pixel when w is odd.
        const int w = (FONT_DEFAULT != nullptr ? FONT_DEFAULT->StringWidth(price) : 0) + coinWidth;
        DrawAlignedText(g, FONT_DEFAULT, mApp->GetText(64), entry.mX, y, yellow, 0);
        DrawAlignedText(g, FONT_DEFAULT, price, entry.mX - w / 2, y + 22, yellow, -1);
        g->SetColor(tint);
        if (IMAGE_COIN_SMALL != nullptr) {
          g->DrawImage(IMAGE_COIN_SMALL, entry.mX + w - w / 2 - coinWidth + 2, y - coinHeight + 25);
        }
      }
    }
    // Tested apart from DishShown, as the sign can show from mLevelQuestion on, before the dish
    // itself does. For a new dish, clearing mNotYetAvailable removes the sign and releases the
    // dish together.
    if (level >= entry.mLevelQuestion && entry.mNotYetAvailable && IMAGE_QUESTION_SIGN != nullptr) {
      g->SetColor(tint);
      g->DrawImage(IMAGE_QUESTION_SIGN, entry.mX - ImageWidth(IMAGE_QUESTION_SIGN) / 2, entry.mY);
    }
  }
}

// ---- input ---------------------------------------------------------------------------------

void MapWnd::MouseMoveRestaurant(int x, int y) {
  mApp->SetPointer(x, y);
  const LevelDoor* level = Door();
  // The value -1 means that no hint is active. An active hint narrows the view to its own target:
  // kHintDish leaves the second menu entry, a sign's hint leaves that sign.
  const int hint = level != nullptr ? level->View().mActiveHint : -1;
  const int playerLevel = PlayerLevel();
  std::vector<Sign> signs = Signs();
  for (Sign& sign : signs) *sign.mHovered = false;
  for (MenuBookEntry& entry : mMenuBook) {
    const bool wasHovered = entry.mHovered;
    // Only a dish the player can see can be pointed at.
    const bool hoverable =
        DishShown(entry) && (hint == -1 || (hint == kHintDish && mMenuBook.size() > 1 && &entry == &mMenuBook[1]));
    entry.mHovered = hoverable && InCentredImage(entry.mImage, entry.mX, entry.mY, x, y);
    // A dish restarts the clock on entry alone, so moving about on it does not start its swell
    // again.
    if (entry.mHovered && !wasHovered && !entry.mOwned) mHoverTicks = 0;
  }
  // The battery, coffee-machine, plate and decor signs, in that order of testing.
  for (int index : {3, 2, 1, 0}) {
    Sign& sign = signs[static_cast<size_t>(index)];
    const bool allowed = hint == -1 ? SignAvailable(sign.mThreshold)
                                    : hint == sign.mHint && (hint == kHintDecor || playerLevel >= sign.mThreshold);
    if (!allowed || !InCentredImage(sign.mImage, sign.mCentre->mX, sign.mCentre->mY, x, y)) continue;
    // The loop goes on after a hit, so where signs overlap the last one tested wins. Clearing the
    // others leaves at most one sign hovered.
    for (Sign& other : signs) *other.mHovered = false;
    *sign.mHovered = true;
    mHoverTicks = 0;
  }
  bool hand = mCoffeeSignHovered || mBatterySignHovered || mPlateSignHovered || mDecorSignHovered;
  for (const MenuBookEntry& entry : mMenuBook) hand = hand || entry.mHovered;
  mApp->SetCursor(hand ? CURSOR_POINTING_HAND : CURSOR_ARROW);
}

void MapWnd::MouseDownRestaurant(int x, int y, int clickCode) {
  if (clickCode != CLICK_LEFT) return;
  // While a hint is shown, a click that CheckHintDone does not accept is dropped.
  if (HintShown() && !mApp->CheckHintDone(x, y, CLICK_LEFT)) return;
  const PlayerProfile* player = mApp->CurrentPlayer();
  const int restaurant = player != nullptr ? player->mRestaurant : 0;
  // The choice goes by the hover flags of the last pointer move, not by x and y. The first match
  // wins: coffee machine, battery, dish, plates, decor.
  if (mCoffeeSignHovered) {
    OpenEquipmentShop(kShopCoffee, -1, -1);
  } else if (mBatterySignHovered) {
    OpenEquipmentShop(kShopBattery, -1, -1);
  } else if (ProductPanelShown() && std::any_of(mMenuBook.begin(), mMenuBook.end(),
                                                [](const MenuBookEntry& e) { return e.mValid && e.mHovered; })) {
    for (size_t i = 0; i < mMenuBook.size(); ++i) {
      if (!mMenuBook[i].mValid || !mMenuBook[i].mHovered) continue;
      OpenEquipmentShop(kShopDish, restaurant, static_cast<int>(i));
      break;
    }
  } else if (mPlateSignHovered) {
    OpenEquipmentShop(kShopPlates, -1, -1);
  } else if (mDecorSignHovered) {
    mDecorPreview = true;
    UpdateTablePreview();
    OpenDecorShop();
  }
}

// The pointer was a hand over the sign or dish, so it is reset before the shop opens. The last
// argument is an index into mMenuBook, or -1 for the shops opened from a sign.
void MapWnd::OpenEquipmentShop(int kind, int, int dish) {
  mApp->SetCursor(CURSOR_ARROW);
  mApp->OpenEquipmentShop(*this, kind, dish);
}

void MapWnd::OpenDecorShop() {
  mApp->SetCursor(CURSOR_ARROW);
  mApp->OpenDecorShop();
}

}  // namespace Kiln
