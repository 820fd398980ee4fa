// The decor shop: spot effects, construction, the fade, pointing and
// selecting, purchases, and the page (tables column, decor icons, info panel).
#include "game/screens/shops/UpgradeFish.h"

#include <algorithm>

#include "app/ResourceManager.h"
#include "base/Common.h"
#include "game/comics/Comics.h"
#include "game/data/AlignedText.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/data/UpgradeCatalogue.h"
#include "game/level/LevelDoor.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/board/Board.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/shops/ShopDrawing.h"
#include "game/screens/shops/ShopRules.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ParticleManager.h"
#include "graphics/Transform.h"
#include "widgets/ButtonWidget.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetFlags.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
// Sells a better table set and two decors for the restaurant the player is in, and saves what is
// bought in the player profile. The constructor loads pictures and texts, spawns a spot effect per
// item and works out the decor prices. Mouse moves set hover flags, a click turns the hovered item
// into the selected one, and the buy button acts on that selection. RefreshButton runs after
// construction, selection and purchase, to bring button and effects in line with the profile.
// Update drives the fade and removes the shop once it has faded out.
constexpr int kDialogId = 1100;
constexpr int kEscape = 27;
constexpr const char* kSpotEffect = "effects/upgrade_up.psi";

// The left and top edges count as inside, the right and bottom ones do not, so a zero width or
// height matches no point.
bool InRect(int x, int y, int left, int top, int w, int h) {
  return x >= left && x < left + w && y >= top && y < top + h;
}

}  // namespace

// ---- spot effects -----------------------------------------------------------------------

void SpotEffect::Spawn(ParticleManager& manager, const ParticleEmitter* model, float x, float y) {
  // Overwrites the held pointer without killing what it pointed to, so call it on an empty spot. A
  // null model leaves the spot empty, which the other methods accept.
  mEmitter = model != nullptr ? manager.SpawnEmitter(*model, x, y) : nullptr;
}

void SpotEffect::Kill(ParticleManager& manager) {
  // Must come first: the manager may have dropped the emitter since the last check, and
  // KillEmitter would then be handed a stale pointer.
  ForgetIfDropped(manager);
  if (mEmitter != nullptr) manager.KillEmitter(mEmitter);
  mEmitter = nullptr;
}

void SpotEffect::ForgetIfDropped(const ParticleManager& manager) {
  if (mEmitter == nullptr) return;
  const auto* end = manager.mEmitters + manager.mNumEmitters;
  // Compares addresses without reading through the pointer, which may already dangle. An address
  // match cannot tell a new emitter from the old one, hence the need to check right after the
  // manager's step.
  if (std::find(manager.mEmitters, end, mEmitter) == end) mEmitter = nullptr;
}

// ---- construction -----------------------------------------------------------------------

UpgradeFish::UpgradeFish(ScreenHost* app) : Dialog(nullptr, nullptr, kDialogId, true, "", "", "", 0), mApp(app) {
  app->SetCursor(0);
  mDecor2Title = app->GetTextByMarker("Art_decor");
  mTableTitle = app->GetTextByMarker("Table_decor");
  mDecor1Title = app->GetTextByMarker("Exotic_decor");
  mTipText = app->GetTextByMarker("Tip_Decor");
  mHeartText = app->GetTextByMarker("Heart_Decor");
  // Without a level there is no effect manager, so the three spots stay empty.
  if (LevelDoor* level = Door()) {
    // Clears what the level left running. It has to precede the spawns below, or it would remove
    // the shop's own effects too.
    level->Effects().KillAll();
    const ParticleEmitter* model = mApp->Catalogues().EffectTemplate(kSpotEffect);
    mTableEffect.Spawn(level->Effects(), model, 100, 200);
    mDecor1Effect.Spawn(level->Effects(), model, 700, 200);
    mDecor2Effect.Spawn(level->Effects(), model, 700, 450);
  }
  // The general text shown until the player selects an item; a selection replaces it with that
  // item's text.
  mDescription = app->GetTextByMarker("Main_Descrabe_decor");
  mTableDescription = app->GetTextByMarker("Descrabe_decor_table");

  const int r = Restaurant();
  // Restaurants count from 0 in the profile but from 1 in file names and text markers: index 2
  // reads location3, loc3 and Descrabe_art_3.
  const std::string n = std::to_string(r + 1);
  const std::string tables = "images/tables/location" + n + "/";
  // The first restaurant's better set is set 2 in its own folder, while the others use upgrade1
  // with set 1. So index 0 loads location1/upgrade2/table2 and index 2 loads
  // location3/upgrade1/table1.
  const std::string upgraded = r == 0 ? tables + "upgrade2/" : tables + "upgrade1/";
  const std::string set = r == 0 ? "2" : "1";
  auto load = [app](const std::string& path) {
    return std::unique_ptr<Image>(app->Pictures().LoadImageFile(path, true));
  };
  mTableImage = load(tables + "table1");
  mUpgradedTableImage = load(upgraded + "table" + set);
  mChairImage = load(tables + "chair1");
  mUpgradedChairImage = load(upgraded + "chair" + set);
  mDecor1Icon = load("images/Decor/_shop_icons/loc" + n + "/exotic");
  mDecor2Icon = load("images/Decor/_shop_icons/loc" + n + "/music");
  mComics = std::make_unique<Comics>(app->SceneHost());
  mComics->LoadScript("levels\\Decor\\loc" + n + "\\decor_wnd.xml");
  mComics->mStartTime = 350;
  mComics->Restart();
  mDecor1Description = app->GetTextByMarker("Descrabe_art_" + n);
  mDecor2Description = app->GetTextByMarker("Descrabe_music_" + n);

  const PlayerProfile* player = Player();
  const LevelDoor* level = Door();
  // If this test fails, both decors keep price 0 and stay unavailable, so an incomplete catalogue
  // cannot give a decor away for nothing.
  if (player != nullptr && level != nullptr &&
      DecorCatalogueComplete(mApp->Catalogues().mUpgradeCatalogue.mDecorUpgrades, r)) {
    const auto& decor = mApp->Catalogues().mUpgradeCatalogue.mDecorUpgrades;
    // Worked out once, from the level held on opening. At level 1 in restaurant index 2 the price
    // is the sum of entries 2 and 3. BuyDecor charges this stored sum, and a purchase takes the
    // decor off sale here, so it needs no recount.
    mDecor1Price = DecorPrice(decor, 1, player->mDecor1, r);
    mDecor2Price = DecorPrice(decor, 2, player->mDecor2, r);
    mDecor1Available = DecorOnSale(player->mDecor1, r);
    mDecor2Available = DecorOnSale(player->mDecor2, r);
  }
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
  const int h = ImageHeight(IMAGE_SMBUTTON);
  const int x = 400 - ImageWidth(IMAGE_SMBUTTON) / 2;
  mBuyButton = MakeShopButton(kBuyId, this, app->GetText(96), true);
  mBuyButton->Move(x, 415 - h / 2);
  // Nothing is selected yet, so there is nothing to buy; the first selection shows the button.
  mBuyButton->SetVisible(false);
  mCloseButton = MakeShopButton(kCloseId, this, app->GetText(39), false);
  mCloseButton->Move(x, 580 - h);
  AddChild(mBuyButton.get());
  AddChild(mCloseButton.get());
  // Comes last because it needs the buttons, prices and effects in place. With nothing selected,
  // its work is to put out the effects of items that are sold or, for decors, too dear.
  RefreshButton();
}

// The buttons belong to the unique_ptr members, which are destroyed before the base class.
// Detaching them without deletion keeps the base from holding dead pointers or deleting them a
// second time.
UpgradeFish::~UpgradeFish() { RemoveAllChildren(false, false); }

PlayerProfile* UpgradeFish::Player() { return mApp->CurrentPlayer(); }

LevelDoor* UpgradeFish::Door() { return mApp->Door(); }

int UpgradeFish::Restaurant() {
  const PlayerProfile* player = Player();
  // Clamped because the result indexes mTablePairs and builds file names; without a player it
  // falls back to the first restaurant.
  return player != nullptr ? std::clamp(player->mRestaurant, 0, kNumRestaurants - 1) : 0;
}

// Derives the offer from the profile on each call, so a purchase shows in the next call without
// any stored state. Null means no player, no level or nothing left to sell, and callers treat
// these alike.
const TableUpgrade* UpgradeFish::TableOfferHere() {
  const PlayerProfile* player = Player();
  const LevelDoor* level = Door();
  if (player == nullptr || level == nullptr) return nullptr;
  const TablePair& pair = player->mTablePairs[static_cast<size_t>(Restaurant())];
  return TableOffer(mApp->Catalogues().mUpgradeCatalogue.mTableUpgrades, pair.first, pair.second);
}

// ---- per update and input -----------------------------------------------------------------

void UpgradeFish::Update() {
  Dialog::Update();
  if (LevelDoor* level = Door()) {
    level->Effects().Update(0.01f);
    // Done straight after the manager's step, before a dropped emitter's address can be used
    // again.
    for (SpotEffect* effect : {&mTableEffect, &mDecor1Effect, &mDecor2Effect})
      effect->ForgetIfDropped(level->Effects());
  }
  if (mComics != nullptr) mComics->Update();
  mApp->KeepMusicPlaying();
  ++mTick;
  mAlpha = ShopFade(mTick, mClosing).mAlpha;
  // StartClosing sets the tick back to 0, so the 20th update after it ends the fade.
  // KillDialogObject stands last because the shop must not be touched after it.
  if (mClosing && mTick >= kShopFadeTicks) {
    SetVisible(false);
    mApp->KillDialogObject(this);
  }
}

void UpgradeFish::StartClosing() {
  mClosing = true;
  // Opening and closing share one counter, so it has to restart for the fade-out to begin at its
  // first step.
  mTick = 0;
}

void UpgradeFish::KeyDown(int keyCode) {
  if (keyCode == kEscape) StartClosing();
}

void UpgradeFish::MouseMove(int x, int y) {
  Dialog::MouseMove(x, y);
  const int chairW = ImageWidth(mChairImage.get()), tableH = ImageHeight(mTableImage.get());
  // Three chair widths around x 100, reaching 30 above and 10 below the table drawn at y 200. With
  // a chair 40 wide and a table 100 high, it covers x 40 to 159 and y 120 to 259.
  mTableHover = InRect(x, y, 100 - 3 * chairW / 2, 170 - tableH / 2, 3 * chairW, tableH + 40);
  // Uses the same centre points as DrawDecorIcon, x 700 and y 200 or 450; move both together or
  // the icon and its sensitive area drift apart.
  auto onIcon = [&](const Image* icon, int cy) {
    const int w = ImageWidth(icon), h = ImageHeight(icon);
    return InRect(x, y, 700 - w / 2, cy - h / 2, w, h);
  };
  mDecor1Hover = onIcon(mDecor1Icon.get(), 200);
  mDecor2Hover = onIcon(mDecor2Icon.get(), 450);
  UpdateCursor();
}

void UpgradeFish::UpdateCursor() { mApp->SetCursor(mTableHover || mDecor1Hover || mDecor2Hover ? 1 : 0); }

void UpgradeFish::MouseDownButton(int x, int y, int button, int clickCount) {
  Dialog::MouseDownButton(x, y, button, clickCount);
  // Only a plain left click selects: a double click must not buy by accident.
  if (button != MOUSE_LEFT || clickCount != 1 || mClosing) return;
  // Sets all three flags, so one selection clears the others. The button is shown before
  // RefreshButton runs, since that call may hide it again for an item that is sold out.
  auto select = [&](bool table, bool decor1, bool decor2, const std::string& description) {
    mBuyButton->SetVisible(true);
    mTableSelected = table;
    mDecor1Selected = decor1;
    mDecor2Selected = decor2;
    mDescription = description;
    RefreshButton();
  };
  // Goes by the hover flags of the last mouse move, not by the click's own coordinates. If two
  // areas overlapped, the later line would win.
  if (mTableHover) select(true, false, false, mTableDescription);
  if (mDecor1Hover) select(false, true, false, mDecor1Description);
  if (mDecor2Hover) select(false, false, true, mDecor2Description);
}

// ---- buying -----------------------------------------------------------------------------

void UpgradeFish::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  // Clicks during the fade-out are dropped, so nothing can be bought from a shop that is going
  // away.
  if (mClosing) return;
  if (id == kCloseId) {
    mApp->PlaySample(SOUND_CLICK);
    StartClosing();
    mCloseButton->SetVisible(false);
    mBuyButton->SetVisible(false);
    return;
  }
  if (id != kBuyId) return;
  // The selection outlives the purchase, so the offer is looked up again before buying.
  if (mTableSelected && TableOfferHere() != nullptr) {
    BuyTable();
  } else if (mDecor1Selected) {
    BuyDecor(1);
  } else if (mDecor2Selected) {
    BuyDecor(2);
  }
}

// The table level is raised in the profile only here, when it is paid for.
void UpgradeFish::BuyTable() {
  PlayerProfile* player = Player();
  const TableUpgrade* offer = TableOfferHere();
  // Spend stands last in the condition because it takes the money: it is reached only when there
  // is a player and an offer, and its failure leaves the level as it was.
  if (player == nullptr || offer == nullptr || !player->Spend(offer->mPrice)) return;
  player->mTablePairs[static_cast<size_t>(Restaurant())].second += 1;
  RefreshButton();
  RingUpPurchase(mApp);
}

void UpgradeFish::BuyDecor(int which) {
  PlayerProfile* player = Player();
  if (player == nullptr) return;
  // A reference into the profile, so the assignment below changes the saved level itself.
  int& level = which == 1 ? player->mDecor1 : player->mDecor2;
  const int price = which == 1 ? mDecor1Price : mDecor2Price;
  const bool available = which == 1 ? mDecor1Available : mDecor2Available;
  // The stored flag and the profile's level must both allow the sale before Spend is reached.
  // After a purchase the level exceeds the restaurant index, so a second click charges nothing.
  if (!available || !DecorOnSale(level, Restaurant()) || !player->Spend(price)) return;
  // Jumps straight to this restaurant's level, since the price covered the skipped ones: level 1
  // in restaurant index 2 becomes 3.
  level = Restaurant() + 1;
  RefreshButton();
  RingUpPurchase(mApp);
}

// Needs a player and a level, which RefreshButton checks before calling. Only the selected decor
// may change the buy button; for the other one just the spot effect is looked at.
void UpgradeFish::RefreshDecor(int which, bool selected) {
  const PlayerProfile* player = Player();
  LevelDoor* level = Door();
  const int r = Restaurant();
  const int d = which == 1 ? player->mDecor1 : player->mDecor2;
  const int price = which == 1 ? mDecor1Price : mDecor2Price;
  // A reference to the member, so the writes below change what the icon and the info panel draw.
  bool& available = which == 1 ? mDecor1Available : mDecor2Available;
  SpotEffect& effect = which == 1 ? mDecor1Effect : mDecor2Effect;
  const auto& decor = mApp->Catalogues().mUpgradeCatalogue.mDecorUpgrades;
  const bool complete = DecorCatalogueComplete(decor, r);
  if (selected) {
    if (complete && DecorOnSale(d, r) && player->CanAfford(price)) {
      mBuyButton->SetDisabled(false);
      available = true;
    } else {
      mBuyButton->SetDisabled(true);
      if (d == kDecorTopLevel) mBuyButton->SetVisible(false);
      // A decor that is merely too dear keeps its flag, so its price stays on view beside a
      // disabled button. The flag is cleared when the decor is bought here, at its top level or
      // missing from the catalogue.
      if (!complete || d == kDecorTopLevel || d > r) available = false;
      effect.Kill(level->Effects());
    }
  }
  // The price of the single level after the current one, with the index checked against the table.
  // It falls to 0 where there is no such entry.
  const int nextPrice =
      complete && d < kDecorTopLevel && d + 1 < static_cast<int>(decor.size())
          ? (which == 1 ? decor[static_cast<size_t>(d + 1)].mPrice1 : decor[static_cast<size_t>(d + 1)].mPrice2)
          : 0;
  // Runs for unselected decors too. Nothing here spawns an effect again, so one put out stays out
  // while this shop is open.
  if (!complete || d == kDecorTopLevel || !player->CanAfford(nextPrice) || d > r) effect.Kill(level->Effects());
}

void UpgradeFish::RefreshButton() {
  const PlayerProfile* player = Player();
  LevelDoor* level = Door();
  if (player == nullptr || level == nullptr) {
    mBuyButton->SetVisible(false);
    return;
  }
  const TableUpgrade* offer = TableOfferHere();
  if (mTableSelected) {
    if (offer != nullptr) {
      // An offer the player cannot afford leaves the button visible but disabled; a missing offer
      // hides it.
      mBuyButton->SetDisabled(!player->CanAfford(offer->mPrice));
    } else {
      mBuyButton->SetVisible(false);
    }
  }
  // Both decors are refreshed whatever is selected, since paying for one item can make another too
  // dear and its effect must then go out.
  RefreshDecor(2, mDecor2Selected);
  RefreshDecor(1, mDecor1Selected);
  if (offer == nullptr) mTableEffect.Kill(level->Effects());
}

// ---- drawing ----------------------------------------------------------------------------

void UpgradeFish::Draw(Graphics* g) {
  g->ClearClipRect();
  g->SetColor(Color(255, 255, 255, mAlpha));
  // With colourising on, white at mAlpha fades the pictures without tinting them.
  g->SetColorizeImages(true);
  Dialog::Draw(g);
  if (mComics != nullptr) mComics->Draw(g);
  // The scene leaves colourising off; the page needs it for its fade and shadows.
  g->SetColor(Color(255, 255, 255, mAlpha));
  g->SetColorizeImages(true);
  DrawPage(g);
  // Drawn after the page so that the effects lie over the icons they mark.
  if (LevelDoor* level = Door()) level->Effects().Render(g);
  g->SetColorizeImages(false);
}

void UpgradeFish::DrawPage(Graphics* g) {
  DrawTables(g);
  DrawDecorIcon(g, 1);
  DrawDecorIcon(g, 2);
  DrawInfo(g);
}

void UpgradeFish::DrawTables(Graphics* g) {
  // The set is drawn whole or not at all, as a row needs table and chair together.
  if (!mTableImage || !mUpgradedTableImage || !mChairImage || !mUpgradedChairImage) return;
  const Color page(255, 255, 255, mAlpha), shadow(0, 0, 0, 120);
  const TableUpgrade* offer = TableOfferHere();
  // Pointing at the table or selecting it previews the better set, and with nothing left to sell
  // that set stays on view.
  const bool shownUp = mTableSelected || mTableHover || offer == nullptr;
  auto row = [&](Image* table, Image* chair, int y) {
    const int cw = ImageWidth(chair), ch = ImageHeight(chair);
    g->DrawImage(table, 100 - ImageWidth(table) / 2, y - ImageHeight(table) / 2);
    g->DrawImage(chair, 100 + cw / 2, y - ch / 2);
    Transform mirror;
    mirror.Scale(-1, 1);
    // The mirrored chair is placed by its centre. With a chair 40 wide, the right one covers x 120
    // to 160 and the left one, centred on 60, covers 40 to 80.
    g->DrawImageTransform(chair, mirror, static_cast<float>(100 - cw), static_cast<float>(y));
  };
  Image* table = shownUp ? mUpgradedTableImage.get() : mTableImage.get();
  Image* chair = shownUp ? mUpgradedChairImage.get() : mChairImage.get();
  // Black with colourising on turns the sample row into a silhouette until it is pointed at,
  // selected or sold out. The three rows further down use the page colour.
  g->SetColor(shownUp ? page : shadow);
  row(table, chair, 200);
  g->SetColor(page);
  if (offer != nullptr) {
    DrawPriceGroup(g, FONT_DEFAULT_BLUE, FONT_DEFAULT, mApp->GetText(64), offer->mPrice, 100, 240, page);
  } else if (IMAGE_TABLE_SOLD != nullptr) {
    g->DrawImage(IMAGE_TABLE_SOLD, 100 - ImageWidth(IMAGE_TABLE_SOLD) / 2, 200 - ImageHeight(IMAGE_TABLE_SOLD) / 2);
  }
  for (int y : {300, 400, 500}) row(table, chair, y);
}

void UpgradeFish::DrawDecorIcon(Graphics* g, int which) {
  Image* icon = which == 1 ? mDecor1Icon.get() : mDecor2Icon.get();
  const PlayerProfile* player = Player();
  if (icon == nullptr || player == nullptr) return;
  const int cy = which == 1 ? 200 : 450;
  const int r = Restaurant();
  const int d = which == 1 ? player->mDecor1 : player->mDecor2;
  // An icon is also lit once its decor was bought here: level 3 matches restaurant index 2.
  const bool lit = (which == 1 ? mDecor1Hover || mDecor1Selected : mDecor2Hover || mDecor2Selected) || r == d - 1;
  const Color page(255, 255, 255, mAlpha);
  g->SetColor(lit ? page : Color(0, 0, 0, 120));
  g->DrawImage(icon, 700 - ImageWidth(icon) / 2, cy - ImageHeight(icon) / 2);
  g->SetColor(page);
  const bool available = which == 1 ? mDecor1Available : mDecor2Available;
  if (available) {
    // Twenty below the icon's lower edge: an icon 100 high centred on 200 puts the price at 270.
    // The first decor of restaurant index 1 uses a fixed 250 instead.
    int y = ImageHeight(icon) / 2 + cy + 20;
    if (which == 1 && r == 1) y = 250;
    DrawPriceGroup(g, FONT_DEFAULT_BLUE, FONT_DEFAULT, mApp->GetText(64), which == 1 ? mDecor1Price : mDecor2Price, 700,
                   y, page);
  } else if (IMAGE_TABLE_SOLD != nullptr) {
    g->DrawImage(IMAGE_TABLE_SOLD, 700 - ImageWidth(IMAGE_TABLE_SOLD) / 2, cy - ImageHeight(IMAGE_TABLE_SOLD) / 2);
  }
}

void UpgradeFish::DrawInfo(Graphics* g) {
  const PlayerProfile* player = Player();
  const LevelDoor* level = Door();
  if (player == nullptr || level == nullptr) return;
  const Color white(255, 255, 255, mAlpha), green = ShopNoteColor(mAlpha);
  const int w = ImageWidth(IMAGE_DECOR_SMALL_WND);
  const int h = ImageHeight(IMAGE_SMBUTTON);
  if (IMAGE_DECOR_SMALL_WND != nullptr) g->DrawImage(IMAGE_DECOR_SMALL_WND, 400 - w / 2, 20);
  const std::string* title = mTableSelected    ? &mTableTitle
                             : mDecor1Selected ? &mDecor1Title
                             : mDecor2Selected ? &mDecor2Title
                                               : nullptr;
  // Font and colour are changed for the texts below; the saved state keeps them from leaking into
  // later drawing.
  g->PushState();
  g->SetFont(FONT_DEFAULT);
  g->SetColor(white);  // faded with the page, so the title does not pop during fades
  if (title != nullptr) DrawWrappedText(g, Rect(410 - w / 2, 55, w - 30, 40), *title, 12, 0);
  g->SetFont(FONT_SIMPLE);
  g->SetColor(green);
  DrawWrappedText(g, Rect(430 - w / 2, 120, w - 60, 300), mDescription, 23, 0);
  g->PopState();

  const int r = Restaurant();
  const auto& decor = mApp->Catalogues().mUpgradeCatalogue.mDecorUpgrades;
  // Five above the top of the buy button, which the constructor centres on y 415.
  const int priceY = 410 - h / 2;
  // Turns an index outside the table into null, including the -1 that DecorOfferedEntry gives for
  // a decor not on sale, so the lines below simply leave that text out.
  auto entry = [&](int k) -> const DecorUpgrade* {
    return k >= 0 && k < static_cast<int>(decor.size()) ? &decor[static_cast<size_t>(k)] : nullptr;
  };
  if (mTableSelected) {
    if (const TableUpgrade* offer = TableOfferHere()) {
      DrawPriceGroup(g, FONT_DEFAULT_BLUE, FONT_DEFAULT, mApp->GetText(64), offer->mPrice, 400, priceY, white);
    }
  } else if (mDecor1Selected) {
    const int d = player->mDecor1;
    if (const DecorUpgrade* now = entry(d)) {
      DrawAlignedText(g, FONT_DEFAULT_BLUE, mTipText + ": " + StrFormat("%d", now->mTip) + "%", 400, 320, white, 0);
    }
    if (const DecorUpgrade* offered = entry(DecorOfferedEntry(d, r))) {
      DrawAlignedText(g, FONT_SIMPLE, mApp->GetText(113) + " " + StrFormat("%d", offered->mTip) + "%", 400, 350, green,
                      0);
    }
    if (mDecor1Available) {
      DrawPriceGroup(g, FONT_DEFAULT_BLUE, FONT_DEFAULT, mApp->GetText(64), mDecor1Price, 400, priceY, white);
    }
  } else if (mDecor2Selected) {
    const int d = player->mDecor2;
    const int heartW = ImageWidth(IMAGE_HEART1), heartH = ImageHeight(IMAGE_HEART1);
    if (const DecorUpgrade* now = entry(d)) {
      const std::string value = FormatUpgradeValue(now->mHeart);
      const int s = TextWidth(FONT_DEFAULT_BLUE, mHeartText + value);
      // Centres text and heart as one group: a text 100 wide and a heart 20 wide start at 340,
      // with the heart at 449 after its gap.
      const int left = 400 - (s + heartW) / 2;
      DrawAlignedText(g, FONT_DEFAULT_BLUE, mHeartText, left, 320, white, -1);
      DrawAlignedText(g, FONT_DEFAULT_BLUE, value, left + TextWidth(FONT_DEFAULT_BLUE, mHeartText) + 2, 320, white, -1);
      if (IMAGE_HEART1 != nullptr) g->DrawImage(IMAGE_HEART1, left + s + 9, 320 - heartH);
    }
    if (const DecorUpgrade* offered = entry(DecorOfferedEntry(d, r))) {
      const std::string next = mApp->GetText(113) + " " + FormatUpgradeValue(offered->mHeart);
      DrawAlignedText(g, FONT_SIMPLE, next, 400, 350, green, 0);
      if (IMAGE_HEART1 != nullptr) g->DrawImage(IMAGE_HEART1, 400 + TextWidth(FONT_SIMPLE, next) / 2 + 4, 350 - heartH);
    }
    if (mDecor2Available) {
      DrawPriceGroup(g, FONT_DEFAULT_BLUE, FONT_DEFAULT, mApp->GetText(64), mDecor2Price, 400, priceY, white);
    }
  }
  DrawPriceGroup(g, FONT_DEFAULT_BLUE, FONT_DEFAULT, mApp->GetText(60), player->mMoney, 400, h / 2 + 445, white);
}

// The caller gets a pointer to look at, not to delete: the shop asks for its own removal at the
// end of its fade-out.
UpgradeFish* OpenUpgradeFish(ScreenHost* app) {
  auto* shop = new UpgradeFish(app);
  ShowShop(app, kDialogId, shop);
  return shop;
}

}  // namespace Kiln
