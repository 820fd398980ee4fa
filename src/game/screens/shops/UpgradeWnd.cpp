// The equipment shop: construction and buttons, the fade, purchases, and the
// two page layouts (device pages and the dish page).
#include "game/screens/shops/UpgradeWnd.h"

#include <algorithm>
#include <cmath>

#include "base/Common.h"
#include "game/data/AlignedText.h"
#include "game/data/LanguageTable.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/data/UpgradeCatalogue.h"
#include "game/level/LevelDoor.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/board/Board.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/shops/ShopDrawing.h"
#include "game/screens/shops/ShopRules.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetFlags.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
// Runs one window for several shops: device kinds sell levels of two items, and the dish kind
// sells one recipe from the map's menu book. Clicks go through ButtonReleased to a purchase that
// charges the player, changes the profile and calls RefreshButtons, which works out the buttons
// afresh from that profile. Drawing reads the same profile and changes none of it. A dish shop
// closes after its purchase, while a device shop stays open for more. Update counts the fade and
// removes the window when the fade-out ends.
constexpr int kDialogId = 1025;
constexpr int kEscape = 27;
// Centre of the buy column; buttons, prices and next values of the device pages are all lined up
// on it.
constexpr int kButtonX = 675;
// The highest the dish page's picture may reach: below the monitor's frame.
constexpr int kDishPictureTop = 45;

}  // namespace

// ---- construction and state -------------------------------------------------------------

UpgradeWnd::UpgradeWnd(ScreenHost* app, MapWnd& map, int kind, int restaurant, int entryIndex)
    : Dialog(IMAGE_MONITOR, nullptr, kDialogId, true, "", "", "", 0),
      mApp(app),
      mKind(kind),
      mRestaurant(restaurant),
      mEntryIndex(entryIndex),
      mMap(map) {
  app->SetCursor(0);
  mPlateUpgrade1Description = app->GetTextByMarker("Plate_Upgrade1_description");
  mPlateUpgrade2Text = app->GetTextByMarker("Plate_Upgrade2");
  mPlateUpgrade2Description = app->GetTextByMarker("Plate_Upgrade2_description");
  mDishCostText = app->GetTextByMarker("Dish_Cost");
  mDishMenuPriceText = app->GetTextByMarker("Dish_MenuPrice");
  // The dish page arranges its stove grid and its text column around this height.
  mCenterY = ImageHeight(IMAGE_MONITOR) / 2;
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;

  const int w = ImageWidth(IMAGE_SMBUTTON), h = ImageHeight(IMAGE_SMBUTTON);
  const int line = ImageHeight(IMAGE_LINE_BLUE);
  mBuyButton1 = MakeShopButton(kBuy1Id, this, app->GetText(59), true);
  mBuyButton1->Move(kButtonX - w / 2, line / 2 - h / 2 + 155);
  mBuyButton2 = MakeShopButton(kBuy2Id, this, app->GetText(59), true);
  mBuyButton2->Move(kButtonX - w / 2, line / 2 - h / 2 + 330);
  mCloseButton = MakeShopButton(kCloseId, this, app->GetText(39), false);
  mCloseButton->Move(ImageWidth(IMAGE_MONITOR) / 2 - w / 2, mCloseButtonY);
  for (ButtonWidget* button : {mBuyButton1.get(), mBuyButton2.get(), mCloseButton.get()}) AddChild(button);
  // Needs all three buttons to exist. For a dish it also moves and relabels them, so the places
  // and texts set above hold for device shops.
  RefreshButtons();
}

// The unique_ptr members own the buttons and are destroyed before the base class, so the children
// are detached here without being deleted.
UpgradeWnd::~UpgradeWnd() { RemoveAllChildren(false, false); }

PlayerProfile* UpgradeWnd::Player() { return mApp->CurrentPlayer(); }

// Looks the entry up by index on each call, and gives null for an index outside the book. Callers
// must allow for null.
const MenuBookEntry* UpgradeWnd::Entry() const {
  const auto& book = mMap.MenuBook();
  if (mEntryIndex < 0 || mEntryIndex >= static_cast<int>(book.size())) return nullptr;
  return &book[static_cast<size_t>(mEntryIndex)];
}

// Does no range check: the index has to be the mTable of an item from ShopItems.
const std::vector<UpgradeEntry>* UpgradeWnd::Table(int index) const {
  return &mApp->Catalogues().mUpgradeCatalogue.mUpgradeLevels[static_cast<size_t>(index)];
}

void UpgradeWnd::Update() {
  Dialog::Update();
  mApp->KeepMusicPlaying();
  ++mTick;
  const FadeState fade = ShopFade(mTick, mClosing);
  mAlpha = fade.mAlpha;
  // A second fade value beside mAlpha; DrawDish uses it as the opacity of the unlit burners.
  mPercent = fade.mPercent;
  // StartClosing, BuyDish and RefuseDish all set the tick to 0, so the window goes on the 20th
  // update after any of them. Nothing may touch it after KillDialogObject.
  if (mClosing && mTick >= kShopFadeTicks) {
    SetVisible(false);
    mApp->KillDialogObject(this);
  }
}

void UpgradeWnd::StartClosing() {
  for (ButtonWidget* button : {mBuyButton1.get(), mBuyButton2.get(), mCloseButton.get()}) button->SetVisible(false);
  mClosing = true;
  mTick = 0;
}

void UpgradeWnd::KeyDown(int keyCode) {
  if (keyCode == kEscape) StartClosing();
}

// ---- buying -----------------------------------------------------------------------------

void UpgradeWnd::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  // Once the fade-out has begun, further clicks must not buy anything or restart it.
  if (mClosing) return;
  if (id == kCloseId) {
    mApp->PlaySample(SOUND_CLICK);
    StartClosing();
  } else if (mKind == SHOP_DISH) {
    // The two buy buttons change meaning here: the first buys the recipe and the second turns it
    // down.
    if (id == kBuy1Id) BuyDish();
    if (id == kBuy2Id) RefuseDish();
  } else if (id == kBuy1Id || id == kBuy2Id) {
    BuyLevel(id);
  }
}

void UpgradeWnd::BuyLevel(int button) {
  const auto items = ShopItems(mKind);
  PlayerProfile* player = Player();
  if (!items || player == nullptr) return;
  // The button's id is used directly as the item's index, so the two buy ids have to be 0 and 1,
  // in the order of ShopItems.
  const EquipmentItem& item = (*items)[static_cast<size_t>(button)];
  const auto* table = Table(item.mTable);
  if (table == nullptr) return;
  // A reference into the profile, so raising it below saves the new level.
  int& level = player->mUpgradeLevels[static_cast<size_t>(item.mSlot)];
  const UpgradeEntry* next = NextLevel(item, level, *table);
  // At the top level there is no next entry, and the test ends before Spend. A failed Spend also
  // returns with the level unchanged.
  if (next == nullptr || !player->Spend(next->mPrice)) return;
  level += 1;
  // The next level has its own price, or may not exist, and the money has gone down, so both
  // buttons are worked out again.
  RefreshButtons();
  RingUpPurchase(mApp);
}

void UpgradeWnd::BuyDish() {
  const MenuBookEntry* entry = Entry();
  PlayerProfile* player = Player();
  if (entry == nullptr || player == nullptr) return;
  auto& owned = player->mOwnedDishes;
  // A recipe already in the book is never paid for twice.
  if (std::find(owned.begin(), owned.end(), entry->mName) != owned.end()) return;
  // Follows the ownership check, so money is taken only for a recipe about to be added.
  if (!player->Spend(entry->mPrice)) return;
  owned.push_back(entry->mName);
  RefreshButtons();
  RingUpPurchase(mApp);
  // One window offers one recipe, so a purchase starts the fade-out. The flag also makes
  // ButtonReleased ignore a second click.
  mClosing = true;
  mTick = 0;
  mMap.MarkDishBought(mEntryIndex);
  mBuyButton1->SetVisible(false);
  mBuyButton2->SetVisible(false);
}

// Closes without touching the profile; the map is told to drop its hover on the dish.
void UpgradeWnd::RefuseDish() {
  mMap.UnhoverDish(mEntryIndex);
  mClosing = true;
  mTick = 0;
  mApp->PlaySample(SOUND_CLICK);
  mBuyButton1->SetVisible(false);
  mBuyButton2->SetVisible(false);
}

void UpgradeWnd::RefreshButtons() {
  const PlayerProfile* player = Player();
  if (mKind == SHOP_DISH) {
    const int w = ImageWidth(IMAGE_SMBUTTON), h = ImageHeight(IMAGE_SMBUTTON);
    const int x = ImageWidth(IMAGE_MONITOR) / 2 - w / 2;
    mBuyButton1->Resize(x, 420, w, h);
    // The refusing button keeps this place, while PlaceDishButton moves the buying one to suit the
    // description's length.
    mBuyButton2->Resize(x, 490, w, h);
    mBuyButton1->mLabel = mApp->GetText(96);
    mBuyButton2->mLabel = mApp->GetText(39);
    // The second button already serves as the way out of a dish shop, so the usual close button is
    // not needed.
    mCloseButton->SetVisible(false);
    const MenuBookEntry* entry = Entry();
    if (entry == nullptr || player == nullptr) {
      // With no entry or no player there is nothing to sell, and only the refusing button is left.
      mBuyButton1->SetVisible(false);
      return;
    }
    const auto& owned = player->mOwnedDishes;
    const bool has = std::find(owned.begin(), owned.end(), entry->mName) != owned.end();
    // A recipe counts as owned by its name in the profile, the same test BuyDish makes before
    // charging.
    mBuyButton1->SetVisible(!has);
    mBuyButton1->SetDisabled(!player->CanAfford(entry->mPrice));
    PlaceDishButton();
    return;
  }
  const auto items = ShopItems(mKind);
  ButtonWidget* buttons[2] = {mBuyButton1.get(), mBuyButton2.get()};
  for (size_t i = 0; i < 2; ++i) {
    // Stays null when the kind has no items, there is no player or the item is at its top; all
    // three cases hide the button.
    const UpgradeEntry* next = nullptr;
    if (items && player != nullptr && Table((*items)[i].mTable) != nullptr) {
      next = NextLevel((*items)[i], player->mUpgradeLevels[static_cast<size_t>((*items)[i].mSlot)],
                       *Table((*items)[i].mTable));
    }
    // Too little money leaves the button visible but disabled, so the player still sees that a
    // level is on offer.
    buttons[i]->SetDisabled(next == nullptr || !player->CanAfford(next->mPrice));
    if (next == nullptr) buttons[i]->SetVisible(false);
  }
}

// ---- drawing ----------------------------------------------------------------------------

void UpgradeWnd::Draw(Graphics* g) {
  g->ClearClipRect();
  g->SetColor(Color(255, 255, 255, mAlpha));
  // Colourising makes the white set above act as a plain fade through its alpha. It is switched
  // off at the end so that later drawing is not tinted.
  g->SetColorizeImages(true);
  Dialog::Draw(g);
  // The dialog leaves its text colour set; with colourising on, the pictures
  // would take that tint instead of only the fade.
  g->SetColor(Color(255, 255, 255, mAlpha));
  if (mKind == SHOP_DISH) {
    DrawDish(g);
  } else {
    DrawDevicePage(g);
  }
  g->SetColorizeImages(false);
}

namespace {
// What differs between the device pages: the picture, its place and the numbers of its texts. A
// negative mCaption2 stands for mPlateUpgrade2Text, which is fetched by marker and has no number.
struct DevicePage {
  Image* mPicture;
  int mPictureX, mPictureY;
  int mSubtitle;
  int mCaption1, mCaption2;
};

DevicePage PageOf(int kind) {
  switch (kind) {
    case SHOP_COFFEE: return {IMAGE_COFE_MAC, 65, 40, 65, 57, 58};
    case SHOP_BATTERY: return {IMAGE_AKKUM, 75, 55, 66, 67, 68};
    // Kinds other than coffee and battery get the plate page. The values fill the struct in the
    // order its fields are declared.
    default: return {IMAGE_PLATE, 75, 55, 100, 101, -1};
  }
}
}  // namespace

void UpgradeWnd::DrawDevicePage(Graphics* g) {
  const int m = ImageWidth(IMAGE_MONITOR);
  const int line = ImageHeight(IMAGE_LINE_BLUE);
  const Color white(255, 255, 255, mAlpha), yellow(255, 255, 0, mAlpha);
  const DevicePage page = PageOf(mKind);
  if (page.mPicture != nullptr) g->DrawImage(page.mPicture, page.mPictureX, page.mPictureY);
  DrawAlignedText(g, FONT_BUTTON_SMALL, mApp->GetText(59), m / 2, 80, white, 0);
  DrawAlignedText(g, FONT_DEFAULT_BLUE, mApp->GetText(page.mSubtitle), m / 2, 100, white, 0);
  if (IMAGE_LINE_BLUE != nullptr) {
    g->DrawImage(IMAGE_LINE_BLUE, m / 2 - ImageWidth(IMAGE_LINE_BLUE) / 2, 155);
    g->DrawImage(IMAGE_LINE_BLUE, m / 2 - ImageWidth(IMAGE_LINE_BLUE) / 2, 330);
  }
  const PlayerProfile* player = Player();
  const int money = player != nullptr ? player->mMoney : 0;
  const int left = kButtonX - ImageWidth(IMAGE_SMBUTTON) / 2;
  Font* measure = mKind == SHOP_COFFEE ? FONT_DEFAULT : FONT_DEFAULT_BLUE;
  const std::string label = mApp->GetText(60) + " ", moneyText = CoinText(money);
  DrawAlignedText(g, FONT_DEFAULT, label, left, 142, yellow, -1);
  DrawAlignedText(g, FONT_DEFAULT, moneyText, left + TextWidth(measure, label), 142, yellow, -1);
  if (IMAGE_COIN_SMALL != nullptr) {
    // Six past the money text, with the coin's lower edge at y 146, just under the text's base
    // line at 142.
    g->DrawImage(IMAGE_COIN_SMALL, left + TextWidth(measure, label + moneyText) + 6,
                 146 - ImageHeight(IMAGE_COIN_SMALL));
  }
  const int h1 = mKind == SHOP_COFFEE ? ImageHeight(IMAGE_SMILE_ON) : ImageHeight(IMAGE_LIGHT_ON);
  const int hT = ImageHeight(IMAGE_TIME_ON);
  DrawAlignedText(g, FONT_DEFAULT, mApp->GetText(page.mCaption1), 400, line / 2 - h1 / 2 + 145, yellow, 0);
  const std::string caption2 = page.mCaption2 >= 0 ? mApp->GetText(page.mCaption2) : mPlateUpgrade2Text;
  DrawAlignedText(g, FONT_DEFAULT, caption2, 400, line / 2 - hT / 2 + 320, yellow, 0);
  // A kind without items still gets its frame and captions, but no rows.
  if (const auto items = ShopItems(mKind)) {
    DrawItemRow(g, 0, (*items)[0]);
    DrawItemRow(g, 1, (*items)[1]);
  }
}

namespace {
// Icon i (from 1) of a level row: on while the level reaches it.
Image* LevelIcon(int kind, int row, int i, int level) {
  if (kind == SHOP_PLATES && row == 0) {
    // The first plate is lit at any level, so the row runs one ahead of the level: level 0 lights
    // one plate, level 1 two and level 2 three.
    if (i == 1) return IMAGE_PLATE1_ON;
    if (i == 2) return level >= 1 ? IMAGE_PLATE2_ON : IMAGE_PLATE2_OFF;
    return level >= 2 ? IMAGE_PLATE3_ON : IMAGE_PLATE3_OFF;
  }
  if (kind == SHOP_BATTERY && row == 0) return level >= i ? IMAGE_LIGHT_ON : IMAGE_LIGHT_OFF;
  // Serves the remaining rows; at level 3 icons 1 to 3 are on and the rest off.
  return level >= i ? IMAGE_TIME_ON : IMAGE_TIME_OFF;
}

// The row lengths are fixed here, not taken from the upgrade table, so a table with more levels
// needs a change here as well.
int IconCount(int kind, int row) {
  if (kind == SHOP_COFFEE) return row == 0 ? 5 : 8;
  if (kind == SHOP_PLATES && row == 0) return 3;
  return 5;
}
}  // namespace

void UpgradeWnd::DrawItemRow(Graphics* g, int row, const EquipmentItem& item) {
  const PlayerProfile* player = Player();
  const auto* table = Table(item.mTable);
  if (player == nullptr || table == nullptr) return;
  const int level = player->mUpgradeLevels[static_cast<size_t>(item.mSlot)];
  const UpgradeEntry* current = CurrentLevel(level, *table);
  const UpgradeEntry* next = NextLevel(item, level, *table);
  // A level outside the table shows as 0 rather than reading past its end.
  const double value = current != nullptr ? current->mValue : 0.0;
  const int line = ImageHeight(IMAGE_LINE_BLUE);
  const int lineY = row == 0 ? 155 : 330;
  const Color white(255, 255, 255, mAlpha), green = ShopNoteColor(mAlpha);

  // The level icons, left to right along the row line.
  int x = 55;
  for (int i = 1; i <= IconCount(mKind, row); ++i) {
    if (mKind == SHOP_COFFEE && row == 0) {
      // Coffee sweetness is drawn from the entry's value, not from the level, which is why it can
      // end in a half icon.
      const SmileIcon look = SweetnessIcon(i, value);
      const int w = ImageWidth(IMAGE_SMILE_ON), h = ImageHeight(IMAGE_SMILE_ON);
      const int y = line / 2 - h / 2 + lineY;
      if (look == SmileIcon::Half && IMAGE_SMILE_ON != nullptr && IMAGE_SMILE_OFF != nullptr) {
        // A half smile is both pictures at the same place, each clipped to its side. The right
        // part takes w - w / 2 so that odd widths leave no gap: 25 splits into 12 and 13.
        g->SetClipRect(x, y, w / 2, h);
        g->DrawImage(IMAGE_SMILE_ON, x, y);
        g->ClearClipRect();
        g->SetClipRect(x + w / 2, y, w - w / 2, h);
        g->DrawImage(IMAGE_SMILE_OFF, x, y);
        g->ClearClipRect();
      } else {
        Image* icon = look == SmileIcon::Full ? IMAGE_SMILE_ON : IMAGE_SMILE_OFF;
        if (icon != nullptr) g->DrawImage(icon, x, y);
      }
      x += w + 1;
      continue;
    }
    Image* icon = LevelIcon(mKind, row, i, level);
    // A missing picture is skipped without moving x, so the following icons close up.
    if (icon == nullptr) continue;
    g->DrawImage(icon, x, line / 2 - ImageHeight(icon) / 2 + lineY);
    x += ImageWidth(icon) + 1;
  }

  // The current value, under the icons.
  const int hS = ImageHeight(IMAGE_SMILE_ON), hT = ImageHeight(IMAGE_TIME_ON);
  const int h1 = mKind == SHOP_COFFEE ? hS : ImageHeight(IMAGE_LIGHT_ON);
  const int valueY = row == 0 ? h1 / 2 + line / 2 + 175 : hT / 2 + line / 2 + 350;
  // Formats current and next values alike; the next one goes without its label, since another text
  // precedes it. Casts to int cut the fraction off, so 12.9 reads 12, whereas sweetness keeps its
  // fraction.
  auto describe = [&](double v, bool withLabel) {
    if (mKind == SHOP_COFFEE) {
      return (withLabel ? mApp->GetText(row == 0 ? 62 : 63) + " " : std::string()) +
             (row == 0 ? FormatUpgradeValue(v) : StrFormat("%d", static_cast<int>(v)));
    }
    if (mKind == SHOP_BATTERY) {
      return (withLabel ? mApp->GetText(row == 0 ? 69 : 70) + " " : std::string()) +
             StrFormat("%d", static_cast<int>(v));
    }
    if (row == 0) {
      return (withLabel ? mPlateUpgrade1Description + " " : std::string()) + StrFormat("%d", static_cast<int>(v)) +
             mApp->GetText(121) + "8";
    }
    return (withLabel ? mPlateUpgrade2Description + " " : std::string()) + StrFormat("%d", PlatePercent(v)) + "%";
  };
  const std::string valueText = describe(value, true);
  DrawAlignedText(g, FONT_DEFAULT, valueText, 60, valueY, white, -1);
  if (mKind == SHOP_COFFEE && row == 0 && IMAGE_HEART1 != nullptr) {
    g->DrawImage(IMAGE_HEART1, 62 + TextWidth(FONT_DEFAULT, valueText),
                 hS / 2 + line / 2 - ImageHeight(IMAGE_HEART1) + 177);
  }
  // At the top level the row ends with its current value, matching the buy button hidden by
  // RefreshButtons.
  if (next == nullptr) return;

  // What the next level costs and gives, beside the buy button.
  const int priceY = row == 0 ? hS / 2 + line / 2 + 175 : valueY;
  DrawPriceGroup(g, FONT_DEFAULT_BLUE, FONT_DEFAULT_BLUE, mApp->GetText(64), next->mPrice, kButtonX, priceY, white);
  // Under the price rather than above the row line, where it would run into
  // the money and vanish against the row.
  const int nextY = priceY + FontHeight(FONT_SIMPLE) + 6;
  const std::string nextText = mApp->GetText(113) + " " + describe(next->mValue, false);
  if (mKind == SHOP_COFFEE && row == 0) {
    const int tw = TextWidth(FONT_SIMPLE, nextText), hw = ImageWidth(IMAGE_HEART1);
    // Centres text, gap and heart together on the buy column: a text 80 wide and a heart 18 wide
    // start at 625, and the heart follows at 707.
    const int left = kButtonX - (tw + hw + 2) / 2;
    DrawAlignedText(g, FONT_SIMPLE, nextText, left, nextY, green, -1);
    if (IMAGE_HEART1 != nullptr) g->DrawImage(IMAGE_HEART1, left + tw + 2, nextY - ImageHeight(IMAGE_HEART1) + 3);
  } else {
    DrawAlignedText(g, FONT_SIMPLE, nextText, kButtonX, nextY, green, 0);
  }
}

namespace {
const DishType* DishOf(const std::vector<DishType>& dishes, const std::string& name) {
  if (dishes.empty()) return nullptr;
  for (const DishType& dish : dishes) {
    if (dish.mName == name) return &dish;
  }
  // An unknown name falls back to the first dish, so null comes back just for an empty list.
  return &dishes.front();
}
}  // namespace

// The dish page's column: description block, price line, money line and the
// buy button below them, which moves down as the description grows.
struct DishColumn {
  int mTop;  // base line of the description heading
  int mPriceY;
  int mMoneyY;
  int mButtonY;
};

namespace {
DishColumn DishColumnFor(const std::string& description, int centerY) {
  const int fdb = FontHeight(FONT_DEFAULT_BLUE), fs = FontHeight(FONT_SIMPLE);
  // Estimates the wrapped line count from the unwrapped width. The 300 must match the text width
  // DrawDish passes to DrawWrappedText.
  const double lines = TextWidth(FONT_SIMPLE, description) / 300.0;
  int block = fs;
  for (int n = 0; n < 20; ++n) {
    // Finds the first whole number not below the estimate: a width of 750 gives 2.5, so 3 lines.
    // With a font height of 14 the block is 3 * 26 - 12 = 66, as the last line needs no gap after
    // it.
    if (n >= lines) {
      block = n * (fs + 12) - 12;
      break;
    }
  }
  DishColumn column{};
  // Puts the column about the middle. With heading height 20, block 66 and centre 300, the heading
  // is at 217, the price at 323, the money at 353 and the button at 373.
  column.mTop = centerY - (3 * fdb + block + 40) / 2;
  column.mPriceY = column.mTop + fdb + block + 20;
  column.mMoneyY = column.mPriceY + fdb + 10;
  column.mButtonY = column.mMoneyY + fdb;
  return column;
}
}  // namespace

// Placed on refresh, not while drawing, so drawing changes nothing.
void UpgradeWnd::PlaceDishButton() {
  const MenuBookEntry* entry = Entry();
  if (entry == nullptr) return;
  const int w = ImageWidth(IMAGE_SMBUTTON), h = ImageHeight(IMAGE_SMBUTTON);
  // DrawDish calls the same function with the same arguments, which keeps the button under the
  // texts it belongs to.
  const DishColumn column = DishColumnFor(entry->mDescription, mCenterY);
  mBuyButton1->Resize(3 * ImageWidth(IMAGE_MONITOR) / 4 - 40 - w / 2, column.mButtonY, w, h);
}

void UpgradeWnd::DrawDish(Graphics* g) {
  const MenuBookEntry* entry = Entry();
  const PlayerProfile* player = Player();
  if (entry == nullptr || player == nullptr) return;
  const int m = ImageWidth(IMAGE_MONITOR);
  const Color white(255, 255, 255, mAlpha), green = ShopNoteColor(mAlpha);
  const Color burner(255, 255, 255, mPercent);

  // Name row and menu price.
  Image* picture = entry->mImage;
  const int pw = ImageWidth(picture), ph = ImageHeight(picture);
  const int nameWidth = TextWidth(FONT_BUTTON_SMALL, entry->mTitle);
  // Centres picture, a gap of 40 and title as one row. On a monitor 800 wide, a picture of 100 and
  // a title of 160 start at 250, with the title at 390.
  const int x0 = m / 2 - (pw + nameWidth + 40) / 2;
  // A tall picture moves the row down rather than reach over the frame.
  const int imageY = std::max(mDishImageY, kDishPictureTop + ph / 2);
  if (picture != nullptr) g->DrawImage(picture, x0, imageY - ph / 2);
  DrawAlignedText(g, FONT_BUTTON_SMALL, entry->mTitle, x0 + pw + 40, imageY + ph / 2, white, -1);
  DrawAlignedText(g, FONT_DEFAULT, mDishMenuPriceText + " " + Money(mApp, entry->mCostBaks),
                  x0 + pw + 40 + nameWidth / 2, imageY + ph / 2 + 30, white, 0);

  // The dish's shape on a stove grid.
  const LevelDoor* level = mApp->Door();
  if (const DishType* dish = level != nullptr ? DishOf(mApp->Catalogues().mDishTypes, entry->mName) : nullptr) {
    const int cell = level->View().mCellSize;
    // Keeps the loops inside mShape whatever size the dish data gives, and leaves at least one
    // cell.
    const int sx = std::clamp(dish->mSizeX, 1, kDishShapeSize), sy = std::clamp(dish->mSizeY, 1, kDishShapeSize);
    Image* image = dish->mImageMain.get();
    const int gx = m / 4 - sx * cell / 2, gy = mCenterY - sy * cell / 2;
    // Smaller dishes get a border of unlit burners one cell wide; a dish filling the whole shape
    // grid is drawn without it.
    const bool ring = !(sx == kDishShapeSize && sy == kDishShapeSize);
    // Starts at -1 and ends at the size itself to take in the border: a 2 by 1 dish visits 4 by 3
    // cells, of which 2 belong to the dish.
    for (int c = -1; c <= sx; ++c) {
      for (int r = -1; r <= sy; ++r) {
        const bool outer = c < 0 || r < 0 || c == sx || r == sy;
        if (outer && !ring) continue;
        // The outer test must come first, since border cells have indices such as -1 that mShape
        // does not hold. The shape is stored row first.
        const bool fire = !outer && dish->mShape[static_cast<size_t>(r)][static_cast<size_t>(c)] == 1;
        Image* tile = fire ? IMAGE_KOMFORKA_FIRE : IMAGE_BURNER_ON;
        if (tile == nullptr) continue;
        g->SetColor(fire ? white : burner);
        g->DrawImage(tile, gx + c * cell, gy + r * cell);
      }
    }
    // The last tile may have left the burner's fade set, which would otherwise carry over to the
    // dish picture and the texts.
    g->SetColor(white);
    if (image != nullptr) {
      g->DrawImage(image, gx + sx * cell / 2 - ImageWidth(image) / 2, gy + sy * cell / 2 - ImageHeight(image) / 2);
    }
  }

  // Description, price and money, in a column on the right.
  const int X = 3 * m / 4 - 40;
  const DishColumn column = DishColumnFor(entry->mDescription, mCenterY);
  DrawAlignedText(g, FONT_DEFAULT_BLUE, mApp->GetText(133), X, column.mTop, white, 0);
  g->PushState();
  g->SetFont(FONT_SIMPLE);
  g->SetColor(green);
  // Long texts break within 300, the width DishColumnFor counts with, so the price line below
  // stays clear of them.
  mMap.DrawWrappedText(g, Rect(X - 150, column.mTop + 10, 300, 300), entry->mDescription, 12, 0);
  g->PopState();
  if (!entry->mOwned) {
    DrawPriceGroup(g, FONT_DEFAULT_BLUE, FONT_DEFAULT_BLUE, mDishCostText, entry->mPrice, X, column.mPriceY, white);
  }
  DrawPriceGroup(g, FONT_DEFAULT_BLUE, FONT_DEFAULT, mApp->GetText(60), player->mMoney, X, column.mMoneyY, white);
}

}  // namespace Kiln

namespace Kiln {

UpgradeWnd* OpenUpgradeWnd(ScreenHost* app, MapWnd& map, int kind, int entryIndex) {
  const PlayerProfile* player = app->CurrentPlayer();
  // Only a dish shop with a player present carries a restaurant index; -1 marks the other cases.
  const int restaurant = kind == SHOP_DISH && player != nullptr ? player->mRestaurant : -1;
  // Not for the caller to delete: the window hands itself to KillDialogObject once it has faded
  // out.
  auto* shop = new UpgradeWnd(app, map, kind, restaurant, entryIndex);
  ShowShop(app, kDialogId, shop);
  return shop;
}

}  // namespace Kiln
