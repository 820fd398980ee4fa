// The world map: construction and teardown, the data of the visit, the world
// view's update, drawing, hover and clicks, and the buttons.
//
// Sections: life, data and visit, replays, update, drawing, input, keys and buttons.
#include "game/screens/map/MapWnd.h"

#include <algorithm>

#include "app/AppCursor.h"
#include "game/comics/Comics.h"
#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/ReplayWnd.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetFlags.h"

namespace Kiln {

namespace {
constexpr const char* kWorldScene = "levels\\ComicsMap.xml";
constexpr int kButtonWidth = 155, kButtonHeight = 35;
constexpr int kReplayDialogTop = 600;

// A box of the picture's size centred on the point, right and bottom edges open.
bool InCentredBox(const MapPoint& point, int width, int height, int x, int y) {
  // With a width of 21 around x = 100 the box covers 90 to 110; 111 is already outside. A picture
  // of size 0 gives a box that no pointer can hit.
  const int left = point.mX - width / 2, top = point.mY - height / 2;
  return x >= left && x < left + width && y >= top && y < top + height;
}

std::string Number(int value) { return std::to_string(value); }
}  // namespace

// ---- life ------------------------------------------------------------------------------

MapWnd::MapWnd(ScreenHost* app) : mApp(app) {
  mInlayTitle = app->GetTextByMarker("Minigame_Inlay");
  mPixelHuntTitle = app->GetTextByMarker("Minigame_PixelHunt");
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
  // The returned unique_ptr owns the button, while the child list gets only the raw pointer. The
  // destructor depends on this split.
  auto make = [this](int id, int textNumber) {
    auto button = std::make_unique<ButtonWidget>(id, this);
    button->mLabel = mApp->GetText(textNumber);
    button->mLabelOnly = true;
    button->SetFont(FONT_DEFAULT);
    button->SetColor(0, Color::White);
    button->SetColor(1, Color::White);
    button->ShowHandCursor(true);
    AddChild(button.get());
    return button;
  };
  mPlayButton = make(kPlayButtonId, 39);
  mPlayButton->Resize(645, 565, kButtonWidth, kButtonHeight);
  mTitleButton = make(kTitleButtonId, 40);
  mTitleButton->Resize(0, 565, kButtonWidth, kButtonHeight);
  // Sized and shown by the help scene that has a place for it.
  mCloseHelpButton = make(kCloseHelpButtonId, 50);
  mCloseHelpButton->SetVisible(false);
  LoadMap();
  LoadMenuBook();
  mWorldComics = std::make_unique<Comics>(mApp->SceneHost());
  mWorldComics->LoadScript(kWorldScene);
}

// The map keeps plain pointers to these and owns none of them, so they must outlive it. It has to
// run before play is pressed, a point is clicked or a replay is drawn, because those paths use the
// pointers without a check.
void MapWnd::Connect(Board& board, BoardInterface& boardInterface, Widget& title, const BoardTransition& transition) {
  mBoard = &board;
  mBoardInterface = &boardInterface;
  mTitle = &title;
  mTransition = &transition;
}

// Only a replay waits, until the transition has reached tick 150. Update and Draw both ask here,
// so the scene neither runs nor shows before then.
bool MapWnd::SceneWaitsForFade() const { return mReplayMode && mTransition->Tick() < 150; }

MapWnd::~MapWnd() {
  // Empties the child list first, because the buttons in it belong to unique_ptr members that are
  // destroyed right after this body.
  RemoveAllChildren(false, false);
  // Every scene the map owns goes with it (unique_ptr members), the level scene too.
}

LevelDoor* MapWnd::Door() const { return mApp->Door(); }

int MapWnd::PlayerLevel() const {
  const PlayerProfile* player = mApp->CurrentPlayer();
  // Without a profile the map behaves as for a player at level 1.
  return player != nullptr ? player->mLevel : 1;
}

bool MapWnd::HintShown() const {
  const LevelDoor* level = Door();
  return level != nullptr && level->View().mActiveHint != -1;
}

bool MapWnd::IsMiniGameLevel(int) const {
  // The answer comes from the type the level door reports at this moment, not from the number
  // passed in. Without a door no level counts as a mini-game.
  const LevelDoor* level = Door();
  return level != nullptr && level->View().mLevelType != LEVEL_NORMAL;
}

// ---- data and visit ---------------------------------------------------------------------

void MapWnd::LoadMap() {
  MapFile file;
  const CatalogueResult result = LoadMapFile(&file);
  // A failed read is noted and the map goes on with empty lists: no point can be hovered, and the
  // cursor's targets fall back to (0, 0).
  if (!result.Loaded()) mApp->Note(result.Problem(kMapFile));
  mPoints = std::move(file.mPoints);
  mHelpScenes = std::move(file.mHelpScenes);
  mPictures = std::move(file.mPictures);
  for (MapPicture& picture : mPictures) {
    // A picture that does not load stays null and is never drawn.
    if (!picture.mImageName.empty()) picture.mImage.reset(mApp->LoadImageFile(picture.mImageName));
    picture.mShown = false;
  }
}

void MapWnd::LoadMenuBook() {
  MenuBookFile book;
  const CatalogueResult result = LoadMenuBookFile(&book);
  if (!result.Loaded()) mApp->Note(result.Problem(kMenuBookFile));
  mSigns = book.mSigns;
  mMenuBookRecord = std::move(book.mRecord);
  if (Door() != nullptr) ApplyMenuBookToDishTypes(mMenuBook, &mApp->Catalogues().mDishTypes);
}

// Opening the replay dialog already stores a replay level, but it counts only once BeginReplay has
// switched the mode on. Until then the player's own level is used.
int MapWnd::ShownLevel() const { return mReplayMode && mReplayLevel != -1 ? mReplayLevel : PlayerLevel(); }

void MapWnd::ScrollToLevel() {
  // While a level's scene is due, the cursor and its glide are left untouched and the way to the
  // title is hidden.
  if (mApp->MapScenePending()) {
    mTitleButton->SetVisible(false);
    mPlayButton->mLabel = mApp->GetText(39);
    return;
  }
  const int level = PlayerLevel();
  // At level 12 the cursor starts on the point of level 11 and moves to that of level 12, one step
  // per Update.
  const CursorGlide glide = GlideForLevel(mPoints, level);
  mPlayButton->SetVisible(level <= kNumLevels);
  // Past the last level the player may still replay levels from the map, and
  // must always find the way back to the title.
  mTitleButton->SetVisible(true);
  mCursorSteps = glide.mSteps;
  mCursorX = static_cast<float>(glide.mStart.mX);
  mCursorY = static_cast<float>(glide.mStart.mY);
  mCursorTarget = glide.mTarget;
}

void MapWnd::UpdatePictures() { UpdateShownPictures(&mPictures, PlayerLevel()); }

void MapWnd::BeginVisit() {
  ScrollToLevel();
  mMapView = true;
  mLevelScenePending = false;
  mViewTicks = 0;
  mEndArmed = false;
  mCoffeeSignHovered = mBatterySignHovered = mPlateSignHovered = mDecorSignHovered = false;
  mFireworksSounded = false;
  // Raised even when there is no glide to make; Update lowers it as soon as no steps are left.
  mCursorGliding = true;
  mLeavingForBoard = false;
  UpdatePictures();
}

void MapWnd::PlayLevelScene(ComicsHost* host, const std::string& fileName) {
  // This flag outlives the scene itself: ReleaseLevelScene leaves it set and BeginVisit clears it.
  // While it is set, PressPlay goes to the board without the shop view, and a click on the
  // player's point only puts the scene away.
  mLevelScenePending = true;
  ShowPlayButton(true);
  mLevelComics = std::make_unique<Comics>(host);
  mLevelComics->LoadScript(fileName);
}

void MapWnd::RefreshMenuBook() {
  // The flags follow the level on show, which may be a replayed one, whereas ResolveMenuBook loads
  // pictures by the level in the profile.
  SetDishFlags(&mMenuBook, ShownLevel());
  ResolveMenuBook();
}

void MapWnd::MarkOwnedDishes(const std::vector<std::string>& owned) { SetOwnedFlags(&mMenuBook, owned); }

void MapWnd::DisownDishes() {
  for (MenuBookEntry& entry : mMenuBook) entry.mOwned = false;
}

void MapWnd::MarkDishBought(int index) {
  if (index < 0 || index >= static_cast<int>(mMenuBook.size())) return;
  MenuBookEntry& entry = mMenuBook[static_cast<size_t>(index)];
  entry.mHovered = false;
  entry.mOwned = true;
}

void MapWnd::UnhoverDish(int index) {
  if (index < 0 || index >= static_cast<int>(mMenuBook.size())) return;
  mMenuBook[static_cast<size_t>(index)].mHovered = false;
}

LevelHost::MapHintView MapWnd::HintView() const {
  LevelHost::MapHintView view;
  // The hint watches the second entry of the book, index 1, so a book with fewer than two dishes
  // leaves the entry fields at their defaults.
  if (mMenuBook.size() > 1) {
    const MenuBookEntry& entry = mMenuBook[1];
    view.mBookEntryExists = true;
    view.mBookEntryOwned = entry.mOwned;
    view.mBookEntryOnSale = DishShown(entry);
    view.mBookEntryHovered = entry.mHovered;
    view.mBookEntryX = entry.mX;
    view.mBookEntryY = entry.mY;
  }
  view.mHoverCoffee = mCoffeeSignHovered;
  view.mHoverBattery = mBatterySignHovered;
  view.mHoverPlate = mPlateSignHovered;
  view.mHoverDecor = mDecorSignHovered;
  view.mDecorX = mSigns.mDecor.mX;
  view.mDecorY = mSigns.mDecor.mY;
  view.mPlateX = mSigns.mPlate.mX;
  view.mPlateY = mSigns.mPlate.mY;
  view.mCoffeeX = mSigns.mCoffee.mX;
  view.mCoffeeY = mSigns.mCoffee.mY;
  view.mBatteryX = mSigns.mBattery.mX;
  view.mBatteryY = mSigns.mBattery.mY;
  if (mMapComics != nullptr) view.mShopSceneTick = mMapComics->mTick;
  view.mSignsShown = ProductPanelShown();
  return view;
}

bool MapWnd::AllDishesOwned() const {
  // The check for an empty book matters because all_of is true for an empty range, which would
  // report a book that failed to load as fully bought.
  return !mMenuBook.empty() &&
         std::all_of(mMenuBook.begin(), mMenuBook.end(), [](const MenuBookEntry& entry) { return entry.mOwned; });
}

void MapWnd::ResolveMenuBook() {
  const bool levelExists = Door() != nullptr;
  const int playerLevel = PlayerLevel();
  for (MenuBookEntry& entry : mMenuBook) {
    entry.mTitle = mApp->GetTextByMarker(entry.mName + "_name");
    entry.mDescription = mApp->GetTextByMarker(entry.mName + "_description");
    // The texts above are fetched on every call, but a picture only once: an entry that has one is
    // skipped. An entry whose picture failed to load still has null and is tried again at the next
    // call.
    if (!entry.mValid || playerLevel < entry.mLevelDish || entry.mImage != nullptr || !levelExists) continue;
    for (const DishType& type : mApp->Catalogues().mDishTypes) {
      if (type.mName != entry.mName || type.mImageMainName.empty()) continue;
      // The map keeps its own copy: the level frees its dish pictures between levels.
      std::unique_ptr<Image>& picture = mDishPictures[type.mImageMainName];
      // Dishes that name the same picture file share one image. The entry only borrows it, so
      // mDishPictures must keep it for as long as the entry may be drawn.
      if (picture == nullptr) picture.reset(mApp->LoadImageFile(type.mImageMainName));
      entry.mImage = picture.get();
      break;
    }
  }
}

void MapWnd::UpdateTablePreview() {
  if (Door() == nullptr) return;
  // The qualifier is needed: inside the class the plain name finds this method, not the free
  // function that holds the rule.
  Kiln::UpdateTablePreview(mApp->CurrentPlayer(), mApp->Catalogues().mUpgradeCatalogue.mTableUpgrades, mDecorPreview,
                           &mDecorPreviewApplied);
}

void MapWnd::LoadShopScene() {
  const PlayerProfile* player = mApp->CurrentPlayer();
  if (player == nullptr) return;
  mMapComics = std::make_unique<Comics>(mApp->SceneHost());
  // Profiles count restaurants from 0 and the files from 1, so restaurant 0 loads
  // ComicsRes1_Shop.xml.
  mMapComics->LoadScript("levels/ComicsRes" + Number(player->mRestaurant + 1) + "_Shop.xml");
  mProductAlpha = mProductTicks = 0;
}

void MapWnd::SetPlayCaption(const std::string& caption) { mPlayButton->mLabel = caption; }
void MapWnd::ShowPlayButton(bool show) { mPlayButton->SetVisible(show); }
void MapWnd::ShowCloseHelpButton(bool show) { mCloseHelpButton->SetVisible(show); }

void MapWnd::PlaceCloseHelpButton(int x, int y, int width, int height) {
  mCloseHelpButton->Resize(x, y, width, height);
  mCloseHelpButton->SetVisible(true);
}

void MapWnd::ReleaseHelpScene() {
  // The button is hidden before the null check, so it goes away even when no scene is there to
  // release.
  mCloseHelpButton->SetVisible(false);
  if (mHelpComics == nullptr) return;
  mHelpComics->Clear();
  mHelpComics.reset();
}

void MapWnd::ReleaseLevelScene() {
  if (mLevelComics == nullptr) return;
  mLevelComics->Clear();
  mLevelComics.reset();
}

void MapWnd::LeaveForTitle() {
  if (mHelpComics == nullptr) return;
  ShowCloseHelpButton(false);
  mHelpComics->Clear();
  mHelpComics.reset();
}

// Only marks the shop view as wanted for the next EnterView; unlike RequestShopView it starts no
// transition. The preview is switched off before the update, which is what clears the applied
// flag.
void MapWnd::ExpectShopView() {
  mShopViewRequested = true;
  mDecorPreview = false;
  UpdateTablePreview();
}

void MapWnd::PrepareToLeaveForBoard() {
  mDecorPreview = false;
  UpdateTablePreview();
  // From here Update stops right after the base class, so the cursor, the scenes and the shop's
  // fade stand still until BeginVisit or WaitForLevelScene clears the flag.
  mLeavingForBoard = true;
  mShopViewRequested = false;
}

void MapWnd::WaitForLevelScene() { mLeavingForBoard = false; }

void MapWnd::DropShopScene() { mMapComics.reset(); }

// ---- while the screen is black -------------------------------------------------------------

void MapWnd::DropScenesForBoard() {
  // The loop takes the addresses of the two members, so that reset acts on the members themselves
  // and leaves them null.
  for (std::unique_ptr<Comics>* scene : {&mLevelComics, &mHelpComics}) {
    if (*scene == nullptr) continue;
    (*scene)->Clear();
    scene->reset();
  }
}

void MapWnd::LoadHelpScenes(int level) {
  for (const MapHelpScene& record : mHelpScenes) {
    if (record.mLevel != level) continue;
    // Several records for one level: the last one stays, none leaks.
    mHelpComics = std::make_unique<Comics>(mApp->SceneHost());
    mHelpComics->LoadScript(record.mFileName);
    for (const auto& image : mHelpComics->mImages) {
      // The scene's own image of this name supplies the place and size of the close button. A
      // scene without one leaves the button as it was.
      if (image->mName != "WinButton") continue;
      PlaceCloseHelpButton(static_cast<int>(image->mX), static_cast<int>(image->mY), image->mWidth, image->mHeight);
    }
  }
}

// Settles which view the map opens with. A replay first puts the replayed level into the live
// profile, which is why BeginReplay must have saved the real progress before this runs.
void MapWnd::EnterView() {
  if (mReplayMode) {
    if (PlayerProfile* player = mApp->CurrentPlayer()) player->mLevel = mReplayLevel;
    ShowPlayButton(true);
    const int index = mReplayLevel - 1;
    // Level flags are indexed from 0, so level 7 is looked up at 6. A nonzero flag means a
    // mini-game, which has no shop view: the map view stays as it is.
    const bool typed = mApp->InlayLevelFlag(index) != 0;
    if (!typed) {
      mMapView = false;
      LoadShopScene();
    }
  } else if (mShopViewRequested) {
    mMapView = false;
    SetPlayCaption(mApp->GetText(53));
    LoadShopScene();
  }
}

void MapWnd::StartPendingScene() {
  if (mLevelComics == nullptr) return;
  // The old music is faded out before the scene's own composition is started; the other way round
  // the fade could catch the new piece.
  mApp->FadeOutMusic();
  mApp->PlayComposition(mLevelComics->mMusicComposition);
  ShowPlayButton(true);
}

// ---- replays -----------------------------------------------------------------------------

void MapWnd::BeginReplay(int level) {
  mReplayLevel = level;
  mReplayMode = true;
  const PlayerProfile* player = mApp->CurrentPlayer();
  // Copied only once per replay session. EnterView overwrites the profile's level, so a second
  // replay begun before EndReplay would otherwise save the replayed level as the real progress.
  if (mReplayRealProgress == nullptr && player != nullptr) {
    mReplayRealProgress = std::make_unique<PlayerProfile>(*player);
  }
}

void MapWnd::EndReplay() {
  mReplayMode = false;
  // The saved profile is dropped, not copied back. Whoever needs the real progress has to take it
  // before calling this.
  mReplayRealProgress.reset();
}

// ---- update --------------------------------------------------------------------------------

void MapWnd::Update() {
  Widget::Update();
  if (mLeavingForBoard) return;
  if (mApp->MapScenePending()) {
    // A replayed level's scene waits for the fade before it starts.
    if (mLevelComics != nullptr && !SceneWaitsForFade()) mLevelComics->Update();
    return;
  }
  mApp->KeepMusicPlaying();
  UpdateMapEffects();
  UpdateFloatingItems();
  if (mMapView) UpdateWorldView();
  UpdatePlayBlink();
  // A replay does not glide: the cursor is put on its target at once, as it is when the steps have
  // run out.
  if (mCursorSteps > 0 && !mReplayMode) {
    StepGlide(&mCursorX, &mCursorY, &mCursorSteps, mCursorTarget);
  } else {
    mCursorX = static_cast<float>(mCursorTarget.mX);
    mCursorY = static_cast<float>(mCursorTarget.mY);
    mCursorGliding = false;
  }
  UpdateTablePreview();
  if (mMapView) {
    // Held at zero while the world shows, so the product panel starts its fade from nothing each
    // time the restaurant view opens.
    mProductAlpha = mProductTicks = 0;
  } else {
    UpdateRestaurantView();
  }
}

void MapWnd::UpdateWorldView() {
  if (mWorldComics != nullptr) mWorldComics->Update();
  if (mHoverPoint != -1) ++mHoverTicks;
  if (mHelpComics != nullptr) mHelpComics->Update();
  if (LevelDoor* level = Door()) level->Effects().Update(0.01f);
}

void MapWnd::UpdatePlayBlink() {
  ButtonWidget& play = *mPlayButton;
  // Under the pointer or disabled, the button keeps the font it has, and the blinking resumes
  // afterwards.
  if (play.mIsOver || play.mDisabled) return;
  // A cycle lasts 100 updates: counts 0 to 49 show the normal font, 50 to 99 the blue one.
  Font* wanted = mApp->UpdateCount() % 100 < 50 ? FONT_DEFAULT : FONT_DEFAULT_BLUE;
  if (wanted == nullptr) return;
  // The button keeps its own copy of a font; only a change makes a new one.
  const bool blue = wanted == FONT_DEFAULT_BLUE;
  if (play.mFont != nullptr && mPlayBlinkBlue == blue) return;
  play.SetFont(wanted);
  mPlayBlinkBlue = blue;
}

// ---- drawing -------------------------------------------------------------------------------

void MapWnd::Draw(Graphics* g) {
  g->SetColor(Color::Black);
  // The black ground is needed for the early return below, where a scene still waiting for the
  // fade, or none at all, leaves nothing else on the screen.
  g->FillRect(0, 0, mWidth, mHeight);
  const bool scenePending = mApp->MapScenePending();
  const bool atEnd = PlayerLevel() > kNumLevels;
  if (scenePending || (atEnd && mEndArmed)) {
    if (mLevelComics != nullptr && !SceneWaitsForFade()) mLevelComics->Draw(g);
    return;
  }
  if (mMapView) {
    DrawWorldView(g);
  } else {
    DrawRestaurantView(g);
  }
}

void MapWnd::DrawWorldView(Graphics* g) {
  // Drawn from back to front: the hover box lies over the help scene, and the frame goes last so
  // that its edges cover whatever reaches them.
  if (mWorldComics != nullptr) mWorldComics->Draw(g);
  if (mHelpComics != nullptr) mHelpComics->Draw(g);
  DrawHoverBox(g);
  DrawFrame(g);
}

void MapWnd::DrawFrame(Graphics* g) {
  g->SetColorizeImages(false);
  auto draw = [g](Image* image, int x, int y) {
    if (image != nullptr) g->DrawImage(image, x, y);
  };
  draw(IMAGE_M_LEFT_LINE, 0, 4);
  draw(IMAGE_M_RIGHT_LINE, 796, 4);
  draw(IMAGE_M_TOP_LINE, 0, 0);
  draw(IMAGE_M_BOTTOM_LINE, 0, 565);
}

MapPoint MapWnd::HoverBoxPosition(const MapPoint& point, int boxWidth, int boxHeight, const Rect& avoid) {
  MapPoint box;
  // On the right half the box is held left of the frame's line at 796: a point at x = 700 with a
  // box 200 wide gives min(730, 596) = 596.
  box.mX = point.mX <= 400 ? point.mX + 20 : std::min(point.mX + 30, 796 - boxWidth);
  if (point.mY < 300) {
    box.mY = point.mY + 30;
    return box;
  }
  box.mY = point.mY - boxHeight - 30;
  // Above the point it must not cover the help scene's close button.
  const int avoidBottom = avoid.mY + avoid.mHeight;
  const bool overlaps = box.mX < avoid.mX + avoid.mWidth && box.mX + boxWidth > avoid.mX;
  // An empty rectangle means there is nothing to avoid. For a point at y = 400 and a box 180 high
  // the top is 190; a button whose bottom is at 200 and which shares some of the width pushes it
  // down to 230.
  if (avoid.mWidth > 0 && box.mY < avoidBottom && overlaps) box.mY = avoidBottom + 30;
  return box;
}

void MapWnd::DrawHoverBox(Graphics* g) {
  const PlayerProfile* player = mApp->CurrentPlayer();
  Image* box = IMAGE_W_HINT_UPGRADE;
  if (mHoverPoint < 1 || mHoverTicks <= kHoverShowTicks || player == nullptr || box == nullptr) return;
  // Both limits are needed, since the hovered level indexes the points here and the profile's
  // level records further down.
  if (mHoverPoint > static_cast<int>(mPoints.size()) || mHoverPoint > kNumLevels) return;
  const int h = mHoverPoint;
  Rect avoid;
  if (mHelpComics != nullptr && mCloseHelpButton->mVisible) {
    avoid = Rect(mCloseHelpButton->mX, mCloseHelpButton->mY, mCloseHelpButton->mWidth, mCloseHelpButton->mHeight);
  }
  const int w = box->GetWidth();
  const MapPoint at = HoverBoxPosition(PointOfLevel(mPoints, h), w, box->GetHeight(), avoid);
  // The ramp would be 0 at tick 50 and rises by 5 per tick: tick 60 gives 50. The upper branch
  // keeps the value from passing 255.
  const int alpha = mHoverTicks >= kHoverOpaqueTicks ? 255 : mHoverTicks * 5 - 250;
  const Color white(255, 255, 255, alpha);
  g->SetColorizeImages(alpha < 255);
  g->SetColor(white);
  g->DrawImage(box, at.mX, at.mY);
  g->SetColorizeImages(false);

  const int cx = at.mX + w / 2 - 5;
  const int y = at.mY;
  const PlayerLevelRecord& record = player->mLevels[static_cast<size_t>(h - 1)];
  DrawAlignedText(g, FONT_DEFAULT_BLUE, mApp->GetText(76) + " " + Number(h), cx, y + 25, white, 0);
  const int kind = mApp->InlayLevelFlag(h - 1);
  if (kind == 1) {
    DrawAlignedText(g, FONT_DEFAULT, mInlayTitle, cx, y + 85, white, 0);
  } else if (kind != 0) {
    DrawAlignedText(g, FONT_DEFAULT, mPixelHuntTitle, cx, y + 85, white, 0);
  } else {
    DrawAlignedText(g, FONT_DEFAULT_BLUE, mApp->GetText(74) + " " + Money(mApp, record.mGoal), cx, y + 55, white, 0);
    DrawAlignedText(g, FONT_DEFAULT, mApp->GetText(75) + " " + Money(mApp, record.mExpertGoal), cx, y + 85, white, 0);
    DrawAlignedText(g, FONT_DEFAULT, mApp->GetText(52) + ": " + Money(mApp, record.mEndMoney), cx, y + 115, white, 0);
  }
  const std::string score = mApp->GetText(81) + " " + Number(record.mScore);
  const int textWidth = FONT_DEFAULT != nullptr ? FONT_DEFAULT->StringWidth(score) : 0;
  // Text, a gap of 5 and the coin are centred as one strip. With a text 100 wide and a coin of 20
  // the strip is 125, so it starts 62 left of the centre. The text is then drawn from that left
  // edge, not centred.
  const int x0 = cx - (textWidth + ImageWidth(IMAGE_COIN_SMALL) + 5) / 2;
  DrawAlignedText(g, FONT_DEFAULT, score, x0, y + 150, white, -1);
  if (IMAGE_COIN_SMALL != nullptr) {
    g->SetColorizeImages(alpha < 255);
    g->SetColor(white);
    g->DrawImage(IMAGE_COIN_SMALL, x0 + textWidth + 5, y + 127);
    g->SetColorizeImages(false);
  }
}

// ---- input ----------------------------------------------------------------------------------

int MapWnd::FindHoveredLevel(const std::vector<MapPoint>& points, int lastFinished, int x, int y, int boxWidth,
                             int boxHeight) {
  // The player may have finished more levels than the file has points, so the search stops at the
  // shorter of the two. Where boxes overlap, the lowest level wins.
  const int last = std::min(lastFinished, static_cast<int>(points.size()));
  for (int level = 1; level <= last; ++level) {
    if (InCentredBox(points[static_cast<size_t>(level - 1)], boxWidth, boxHeight, x, y)) return level;
  }
  return -1;
}

void MapWnd::MouseMove(int x, int y) {
  Widget::MouseMove(x, y);
  if (mMapView) {
    MouseMoveWorld(x, y);
  } else {
    MouseMoveRestaurant(x, y);
  }
}

void MapWnd::MouseMoveWorld(int x, int y) {
  mApp->SetPointer(x, y);
  auto setHover = [this](int level) {
    // Only a change of level restarts the delay; moving about within the same point lets the box
    // go on appearing.
    if (level != mHoverPoint) mHoverTicks = 0;
    mHoverPoint = level;
  };
  if (mHelpComics != nullptr) {
    const ComicsImage* panel = mHelpComics->FindImage("Win");
    if (panel != nullptr && panel->mImage != nullptr) {
      const int left = static_cast<int>(panel->mX), top = static_cast<int>(panel->mY);
      if (x >= left && x < left + panel->mImage->GetWidth() && y >= top && y < top + panel->mImage->GetHeight()) {
        // The help panel covers the points beneath it, so none of them may stay hovered: a click
        // on the panel would otherwise open a replay.
        mHoverPoint = -1;
        mHoverTicks = 0;
        return;
      }
    }
  }
  if (mApp->MapScenePending()) return;
  // The level before the player's own is the last finished one. The player's own point is thus
  // never hovered, and a click on it goes to the shop view or the board, not to a replay.
  setHover(FindHoveredLevel(mPoints, PlayerLevel() - 1, x, y, ImageWidth(IMAGE_MAP_POINT_EXPERT),
                            ImageHeight(IMAGE_MAP_POINT_EXPERT)));
  UpdateCursor(x, y);
}

void MapWnd::UpdateCursor(int x, int y) {
  bool hand = mHoverPoint != -1 && InCentredBox(PointOfLevel(mPoints, mHoverPoint), ImageWidth(IMAGE_MAP_POINT),
                                                ImageHeight(IMAGE_MAP_POINT), x, y);
  const int level = PlayerLevel();
  // Beyond the last point PointOfLevel answers (0, 0), which would turn the screen's top left
  // corner into a clickable spot.
  if (level <= static_cast<int>(mPoints.size()) &&
      InCentredBox(PointOfLevel(mPoints, level), ImageWidth(IMAGE_MAP_POINT_EXPERT),
                   ImageHeight(IMAGE_MAP_POINT_EXPERT), x, y)) {
    hand = true;
  }
  mApp->SetCursor(hand ? CURSOR_POINTING_HAND : CURSOR_ARROW);
}

void MapWnd::MouseDown(int x, int y, int clickCode) {
  Widget::MouseDown(x, y, clickCode);
  if (mMapView) {
    MouseDownWorld(x, y, clickCode);
  } else {
    MouseDownRestaurant(x, y, clickCode);
  }
}

void MapWnd::MouseDownWorld(int x, int y, int clickCode) {
  if (mLevelComics != nullptr) mLevelComics->MouseDown();
  if (mMapComics != nullptr) mMapComics->MouseDown();
  // Finished levels are handled first, so where a finished point overlaps the player's own, the
  // click opens the replay.
  if (clickCode == CLICK_LEFT && mHoverPoint != -1) {
    OpenReplay(mHoverPoint);
    return;
  }
  const int playerLevel = PlayerLevel();
  // Only levels with a point can be clicked; past the last one there is none.
  if (playerLevel > static_cast<int>(mPoints.size()) || mApp->MapScenePending()) return;
  if (!InCentredBox(PointOfLevel(mPoints, playerLevel), ImageWidth(IMAGE_MAP_POINT_EXPERT),
                    ImageHeight(IMAGE_MAP_POINT_EXPERT), x, y)) {
    return;
  }
  mApp->SetCursor(CURSOR_ARROW);
  ReleaseLevelScene();
  // At level 1, or when a level scene was set for this visit, the click only puts the scene away;
  // the play button has to start the level.
  if (playerLevel == 1 || mLevelScenePending) return;
  ReleaseHelpScene();
  if (IsMiniGameLevel(playerLevel)) {
    mBoard->PrepareLevel();
    LeaveForBoard();
  } else {
    RequestShopView();
  }
}

void MapWnd::OpenReplay(int level) {
  // Set before BeginReplay turns the mode on, so cancelling the dialog leaves ShownLevel on the
  // player's own level.
  mReplayLevel = level;
  mApp->SetCursor(CURSOR_ARROW);
  auto* dialog = new ReplayWnd(mApp, *this, *mBoard);
  const int w = ImageWidth(IMAGE_W_LEVEL_REPLAY), h = ImageHeight(IMAGE_W_LEVEL_REPLAY);
  // A top of 600 places the dialog just under the play and title buttons, which end at 565 + 35.
  dialog->Resize(400 - w / 2, kReplayDialogTop, w, h);
  mApp->AddDialog(DIALOG_REPLAY, dialog);
  dialog->mLevel = level;
  // The hover is cleared so that no box remains on the map behind the dialog.
  mHoverPoint = -1;
  mHoverTicks = 0;
}

// ---- keys and buttons ----------------------------------------------------------------------------

void MapWnd::KeyDown(int keyCode) {
  // The map's buttons wait for a shown tip; Escape puts it away, as on the board.
  if (keyCode == KEYCODE_ESCAPE && HintShown()) mApp->HideHint();
}

void MapWnd::ButtonReleased(int id) {
  // A tutorial hint holds the screen: not even the click sound.
  if (HintShown()) return;
  mApp->PlaySample(SOUND_CLICK);
  switch (id) {
    case kPlayButtonId: PressPlay(); break;
    case kTitleButtonId:
      mDecorPreview = false;
      // Runs right after the preview is switched off, so the applied flag is already down when the
      // question about leaving comes up.
      UpdateTablePreview();
      mShopViewRequested = false;
      mApp->ConfirmExitToTitle();
      break;
    case kCloseHelpButtonId: ReleaseHelpScene(); break;
    default: break;
  }
}

// Decides where play leads. From the world view a normal level from 2 on goes through the shop
// view first, and a second press there starts it. Level 1, mini-games and levels whose scene was
// set for this visit go to the board directly.
void MapWnd::PressPlay() {
  ReleaseHelpScene();
  ReleaseLevelScene();
  const int level = PlayerLevel();
  if (mMapView) {
    if (level > kNumLevels) {
      PressPlayAtEnd();
      return;
    }
    if (level >= 2 && !mLevelScenePending && !IsMiniGameLevel(level)) {
      RequestShopView();
      return;
    }
  }
  mBoard->PrepareLevel();
  // Asked only after PrepareLevel, since preparing the level may be what makes a scene due.
  if (mApp->MapScenePending()) mMapView = false;
  LeaveForBoard();
}

void MapWnd::PressPlayAtEnd() {
  // Takes two presses: the first only arms the end, the second returns to the title with the
  // score. BeginVisit disarms it again.
  if (mEndArmed) {
    mApp->ReturnToTitleWithScore();
  } else {
    mEndArmed = true;
  }
}

void MapWnd::RequestShopView() {
  // Set before the transition starts, because EnterView reads it to choose the restaurant view.
  mShopViewRequested = true;
  ClearFloatingItems();
  mApp->StartTransition({this}, {mTitle, mBoardInterface, mBoard}, this);
  // The dishes on offer are drawn as soon as the restaurant shows.
  ResolveMenuBook();
}

void MapWnd::LeaveForBoard() {
  ClearFloatingItems();
  // The map is stopped and its requests are cleared before the board takes over, so no leftover
  // shop request can open the restaurant view on the next EnterView.
  PrepareToLeaveForBoard();
  ReleaseHelpScene();
  mBoard->EnterFrom(this);
}

void MapWnd::StartLevelFromScene() {
  // Follows the same order as PressPlay: the level is prepared before the map is stopped and the
  // board enters.
  mBoard->PrepareLevel();
  PrepareToLeaveForBoard();
  mBoard->EnterFrom(this);
}

}  // namespace Kiln
