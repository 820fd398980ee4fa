// The title menu: construction, the per-update swing and first-run question,
// hovering and clicks, drawing.
#include "game/screens/title/TitleWnd.h"

#include <cmath>

#include "app/AppCursor.h"
#include "app/ResourceManager.h"
#include "base/Common.h"
#include "files/XMLParser.h"
#include "game/comics/Comics.h"
#include "game/data/AlignedText.h"
#include "game/data/DataFile.h"
#include "game/data/ResourceBindings.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/title/ContinueGameWnd.h"
#include "game/screens/title/TitleScreen.h"
#include "game/screens/windows/ChPlayerDialog.h"
#include "game/screens/windows/Cup.h"
#include "game/screens/windows/DemoDialog.h"
#include "game/screens/windows/DialogWithEdit.h"
#include "game/screens/windows/HighscoresWnd.h"
#include "game/screens/windows/HowDialog.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetFlags.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
const Color kPlayersLabel(13, 94, 36);
const Color kPlayersLabelOver(255, 255, 0);
const Color kVersionColor(105, 105, 179);

// The left and top edges count as inside, the right and bottom ones as outside. A rectangle of
// zero width or height holds no point, so the cup can't be hovered while its picture is missing.
bool Contains(const Rect& rect, int x, int y) {
  return x >= rect.mX && x < rect.mX + rect.mWidth && y >= rect.mY && y < rect.mY + rect.mHeight;
}

// The fallback stands in for a picture that is not loaded, so the layout still has a size to work
// with.
int Width(const Image* image, int fallback) { return image != nullptr ? image->GetWidth() : fallback; }
int Height(const Image* image, int fallback) { return image != nullptr ? image->GetHeight() : fallback; }

}  // namespace

// Goes through start tags in file order and matches them by name alone, whatever their nesting. A
// later element of the same name overwrites what an earlier one gave.
bool ReadPortalSettings(XMLParser& parser, PortalSettings* settings) {
  XMLElement element;
  while (parser.NextElement(&element)) {
    if (element.mType != XMLElement::TYPE_START) continue;
    if (element.mValue == "URL") {
      // The link is taken as it comes, while the picture names below replace the earlier value
      // only when they are not empty.
      settings->mUrl = AttributeText(element, "link");
    } else if (element.mValue == "Image") {
      if (const std::string on = AttributeText(element, "on"); !on.empty()) settings->mOnImage = on;
      if (const std::string off = AttributeText(element, "off"); !off.empty()) settings->mOffImage = off;
      Rect& rect = settings->mRect;
      for (const auto& [name, field] : {std::pair{"x", &rect.mX}, std::pair{"y", &rect.mY},
                                        std::pair{"width", &rect.mWidth}, std::pair{"hieght", &rect.mHeight}})
        ReadNotedIntAttribute(parser, element, name, field, &settings->mProblems);  // "hieght": the file's spelling
    }
  }
  // False means the parser stopped on an error. What was read before it stays in settings, and
  // LoadPortalButton uses that whatever the result.
  return !parser.HasFailed();
}

// ---- construction --------------------------------------------------------------------------

TitleWnd::TitleWnd(ScreenHost* app) : mApp(app) {
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
  mComics = std::make_unique<Comics>(app->SceneHost());
  mComics->LoadScript(kTitleScene);

  // Each pan starts w - 20 pixels right of the one before and 20 lower, so neighbours overlap by
  // 20. With w = 150 the left edges are 170, 300, 430 and 560. All three arrays follow the order
  // of the Spot enum.
  const int w = PanWidth();
  const int xs[NUM_SPOTS] = {170, w + 150, 2 * w + 130, 3 * w + 110};
  const int ys[NUM_SPOTS] = {165, 185, 205, 225};
  const int texts[NUM_SPOTS] = {53, 22, 24, 49};
  for (int i = 0; i < NUM_SPOTS; ++i) {
    TitleSpot& spot = mSpots[static_cast<size_t>(i)];
    spot.mX = spot.mLabelX = xs[i];
    spot.mY = ys[i];
    spot.mLabel = app->GetText(texts[i]);
    // A start 200 updates in the past puts the swing at its end, where the sine has come back to
    // about 0, so the pans hang still when the menu opens.
    spot.mSwingStart = app->UpdateCount() - kSwingTicks;
  }
  mCupX = 0;
  mCupY = 338;

  mPlayersButton = std::make_unique<ButtonWidget>(kPlayersButtonId, this);
  mPlayersButton->mLabel = app->GetText(21);
  mPlayersButton->SetFont(FONT_SIMPLE);
  const int textWidth = FONT_SIMPLE != nullptr ? FONT_SIMPLE->StringWidth(mPlayersButton->mLabel) : 80;
  // Centres the text on 400 plus half the small button's width, the same axis Draw uses for the
  // greeting above it. A picture 100 wide and a text 60 wide give x = 400 + 50 - 30 = 420.
  mPlayersButton->Resize(400 + Width(IMAGE_SMBUTTON, 0) / 2 - textWidth / 2, 130, textWidth, 20);
  mPlayersButton->SetColor(ButtonWidget::COLOR_LABEL, kPlayersLabel);
  mPlayersButton->SetColor(ButtonWidget::COLOR_LABEL_HILITE, kPlayersLabelOver);
  mPlayersButton->mLabelOnly = true;
  mPlayersButton->ShowHandCursor(true);
  // The unique_ptr keeps ownership. The destructor therefore has to take the button out of the
  // children before the member frees it.
  AddChild(mPlayersButton.get());

  LoadLogos();
  LoadPortalButton();
}

// The application deletes its dialogs, the name question among them, before
// its screens.
TitleWnd::~TitleWnd() { RemoveChild(mPlayersButton.get()); }

// Layout, hit testing and drawing all ask these two for the size, so they agree even when the 150
// fallback is in use.
int TitleWnd::PanWidth() const { return Width(IMAGE_SKOVORODA, 150); }
int TitleWnd::PanHeight() const { return Height(IMAGE_SKOVORODA, 150); }

// A file that breaks part way gives no title logos at all: the error is noted and the entries
// already read are dropped. Pictures are appended to mLogos, so a second call would add them
// again.
void TitleWnd::LoadLogos() {
  LogoFile file;
  std::string error;
  if (!ReadLogoFile(kLogoFileName, &file, &error)) {
    mApp->Note(error);
    return;
  }
  for (const std::string& problem : file.mProblems) mApp->Note(problem);
  for (const LogoEntry& entry : file.mTitleLogos) mLogos.push_back(MakeLogo(entry, mApp->Pictures()));
}

// A settings file that can't be opened is passed over without a note and leaves the button without
// link or pictures. Bad numbers are noted with the file name in front.
void TitleWnd::LoadPortalButton(const std::string& fileName) {
  XMLParser parser;
  if (!parser.OpenFile(fileName)) return;
  PortalSettings settings;
  ReadPortalSettings(parser, &settings);
  for (const std::string& problem : settings.mProblems) mApp->Note(fileName + ", " + problem);
  mPortalUrl = settings.mUrl;
  mPortalRect = settings.mRect;
  if (!settings.mOnImage.empty()) mPortalOnImage.reset(mApp->Pictures().LoadImageFile(settings.mOnImage, true));
  if (!settings.mOffImage.empty()) mPortalOffImage.reset(mApp->Pictures().LoadImageFile(settings.mOffImage, true));
}

// ---- per update ------------------------------------------------------------------------------

float TitleWnd::SwingAngle(int elapsed) {
  if (elapsed > kSwingTicks) return 0.0f;
  // The divisor starts at 8 and grows with time, so it is never 0 for an elapsed count from 0 up,
  // and each swing is smaller than the last.
  const int damping = elapsed * 120 / 200 + 8;
  constexpr float kPi = 3.14159265f;
  // One full swing takes 100 updates, so two fit into kSwingTicks. At 25 updates the sine is 1 and
  // the damping 15 + 8 = 23, giving about 0.043; at 125 it is 75 + 8 = 83, giving about 0.012.
  return std::sin(static_cast<float>(elapsed) * kPi / 50.0f) / static_cast<float>(damping);
}

void TitleWnd::Update() {
  Widget::Update();
  mComics->Update();
  mApp->KeepMusicPlaying();
  for (TitleSpot& spot : mSpots) {
    const int elapsed = mApp->UpdateCount() - spot.mSwingStart;
    spot.mAngle = SwingAngle(elapsed);
    if (elapsed > kSwingTicks) {
      // Clearing this lets MouseMove start the next swing.
      spot.mSwinging = false;
      spot.mLabelX = spot.mX;
    } else {
      // The label follows the pan's lower end. Draw turns the pan about a point 10 pixels below
      // its top, so the arm is the height less 10. For a height of 150, an angle of 0.043 and mX =
      // 170, the label moves to 170 + 6 = 176.
      spot.mLabelX = static_cast<int>(spot.mAngle * static_cast<float>(PanHeight() - 10) + static_cast<float>(spot.mX));
    }
  }
  // Runs on every update until there is a current player; AskFirstName itself sees to it that the
  // open question is not asked again.
  if (mApp->Roster().mCurrentPlayer == -1) AskFirstName();
}

// Only addresses are kept, so both screens must outlive their use here. Until this is called both
// pointers are null, which Play checks for the board interface.
void TitleWnd::Connect(BoardInterface& boardInterface, MapWnd& map) {
  mBoardInterface = &boardInterface;
  mMap = &map;
}

void TitleWnd::AskFirstName() {
  // The question waits for an answer without blocking the loop; it is asked
  // once at a time, however many updates pass (again only if another window
  // has taken its place).
  if (mNameDialog != nullptr && mApp->GetDialog(DIALOG_NAME_ENTRY) == mNameDialog) return;
  auto* dialog = new DialogWithEdit(mApp, mApp->GetText(18), mApp->GetText(7), mApp->GetText(132));
  PlaceOnSmallMonitor(*dialog);
  dialog->SetButtonFont(FONT_DEFAULT_BLUE);
  dialog->SetLinesFont(FONT_DEFAULT);
  dialog->SetHeaderFont(FONT_BUTTON_SMALL);
  for (int colour : {1, 3, 4}) dialog->SetColor(colour, Color::White);
  if (dialog->mButton2 != nullptr) dialog->mButton2->SetDisabled(true);  // the name cannot be dismissed
  // The callback holds this, so the dialog must not outlive the title screen.
  dialog->mOnConfirm = [this](const std::string& name) { NameEntered(name); };
  mNameDialog = dialog;
  mApp->AddDialog(DIALOG_NAME_ENTRY, dialog);
  mApp->Widgets().SetFocusWidget(dialog->mEdit);
}

void TitleWnd::NameEntered(const std::string& name) {
  mApp->KillDialog(DIALOG_NAME_ENTRY);
  mNameDialog = nullptr;
  mApp->Roster().Add(name);
  // The index of the roster's last entry: a first player gets 1 - 1 = 0. Once it is no longer -1,
  // Update stops asking for a name.
  mApp->Roster().mCurrentPlayer = static_cast<int>(mApp->Roster().mPlayers.size()) - 1;
  mApp->ResetTrophyScene();
  mApp->SavePlayers();
}

// ---- the mouse ---------------------------------------------------------------------------------

int TitleWnd::SpotAt(int x, int y) const {
  // Where two pans overlap, the lower number wins, which matches Draw painting it on top. With
  // pans of 150 by 150, the point 310, 200 lies in both play and options and counts as play. The
  // resting position is tested, whatever the swing.
  for (int i = 0; i < NUM_SPOTS; ++i) {
    const TitleSpot& spot = mSpots[static_cast<size_t>(i)];
    if (Contains(Rect(spot.mX, spot.mY, PanWidth(), PanHeight()), x, y)) return i;
  }
  return -1;
}

void TitleWnd::MouseMove(int x, int y) {
  Widget::MouseMove(x, y);
  const int hovered = SpotAt(x, y);
  for (int i = 0; i < NUM_SPOTS; ++i) {
    TitleSpot& spot = mSpots[static_cast<size_t>(i)];
    const bool now = i == hovered;
    // A swing starts only when the mouse enters a pan at rest. Staying on it, or coming back in
    // mid-swing, does not restart it. The old mHovered is needed here, so it is overwritten only
    // afterwards.
    if (now && !spot.mHovered && !spot.mSwinging) {
      spot.mSwinging = true;
      spot.mSwingStart = mApp->UpdateCount();
    }
    spot.mHovered = now;
  }
  // MouseDown and Draw go by these three flags, so for these areas a click acts on the position of
  // the last mouse move.
  mHowHovered = Contains(mHowRect, x, y);
  mCupHovered = Contains(Rect(mCupX, mCupY, Width(IMAGE_CUP_TITLE, 0), Height(IMAGE_CUP_TITLE, 0)), x, y);
  mPortalHovered = Contains(mPortalRect, x, y);
  UpdateCursor();
}

// Reads nothing but the hover flags, so they must be up to date before the call.
void TitleWnd::UpdateCursor() {
  bool hand = mHowHovered || mCupHovered || mPortalHovered;
  for (const TitleSpot& spot : mSpots) hand = hand || spot.mHovered;
  mApp->SetCursor(hand ? CURSOR_POINTING_HAND : CURSOR_ARROW);
}

void TitleWnd::MouseDown(int x, int y, int clickCode) {
  Widget::MouseDown(x, y, clickCode);
  if (clickCode != CLICK_LEFT) return;
  if (mPortalHovered) {
    mApp->PlaySample(SOUND_CLICK);
    // Only web addresses go out, to the desktop's browser, never through a shell.
    mApp->OpenWebPage(mPortalUrl);
  }
  // The pans are tested at the click point itself, not by their hover flags.
  switch (SpotAt(x, y)) {
    case SPOT_QUIT:
      mApp->Quit();
      mApp->PlaySample(SOUND_CLICK);
      // Leaves at once, so no window opens after the request to quit. The other pans go on to the
      // two checks below.
      return;
    case SPOT_PLAY: Play(); break;
    case SPOT_OPTIONS: OpenOptions(); break;
    case SPOT_HIGH_SCORES: OpenHighScores(); break;
    default: break;
  }
  if (mHowHovered) OpenHowToPlay();
  if (mCupHovered) OpenTrophyRoom();
}

void TitleWnd::Play() {
  mApp->PlaySample(SOUND_CLICK);
  mApp->SetCursor(CURSOR_ARROW);
  if (mBoardInterface != nullptr) mBoardInterface->ShowEditorButtons(false);
  PlayerProfile* player = mApp->CurrentPlayer();
  if (player == nullptr) return;  // the name question is open
  // Levels from 2 to the last one lead to the continue dialog. Level 1 or below goes to the map as
  // level 1, without a question.
  if (player->mLevel > 1 && player->mLevel <= kNumLevels) {
    OpenContinueDialog();
    return;
  }
  // Past the last level the game's ending was left before its button: the map
  // shows it again, and its button opens the last level for the continue
  // dialog. Only that dialog's fresh start gives up the finished game.
  if (player->mLevel <= kNumLevels) player->mLevel = 1;
  mApp->ShowMap();
}

void TitleWnd::OpenContinueDialog() {
  auto* dialog = new ContinueGameWnd(mApp);
  mApp->AddDialog(DIALOG_CONTINUE, dialog);
}

void TitleWnd::OpenOptions() {
  mApp->PlaySample(SOUND_CLICK);
  mApp->SetCursor(CURSOR_ARROW);
  mApp->AddDialog(DIALOG_OPTIONS, new DemoDialog(mApp));
}

void TitleWnd::OpenHighScores() {
  mApp->PlaySample(SOUND_CLICK);
  mApp->SetCursor(CURSOR_ARROW);
  mApp->AddDialog(DIALOG_HIGH_SCORES, new HighscoresWnd(mApp, -1));
}

void TitleWnd::OpenHowToPlay() {
  mApp->PlaySample(SOUND_CLICK);
  mApp->AddDialog(DIALOG_HOW_TO_PLAY, new HowDialog(mApp));
}

void TitleWnd::OpenTrophyRoom() {
  mApp->PlaySample(SOUND_CLICK);
  // The qualifier is needed: inside the class the bare name finds this member, which takes no
  // argument, and not the free function.
  Kiln::OpenTrophyRoom(mApp);
}

void TitleWnd::ButtonReleased(int id) {
  mApp->PlaySample(SOUND_CLICK);
  if (id != kPlayersButtonId) return;
  // mMap is still null if Connect has not run, a case the list's constructor allows for.
  auto* list = new ChPlayerDialog(mApp, mMap);
  mApp->AddDialog(DIALOG_MENU, list);
  // With the focus on the list, its KeyDown gets Enter and Escape.
  mApp->Widgets().SetFocusWidget(list);
}

// ---- drawing -----------------------------------------------------------------------------------

void TitleWnd::Draw(Graphics* g) {
  // The screen keeps its last frame: whatever the scene leaves bare starts black.
  g->SetColor(Color::Black);
  g->FillRect(0, 0, mWidth, mHeight);
  mComics->Draw(g);
  const int w = PanWidth(), h = PanHeight();
  // Painted from the last pan to the first, so that the lower number ends up on top, as SpotAt has
  // it.
  for (int i = NUM_SPOTS - 1; i >= 0; --i) {
    const TitleSpot& spot = mSpots[static_cast<size_t>(i)];
    if (IMAGE_SKOVORODA != nullptr) {
      // The pivot is the middle of the pan's width, 10 pixels below its top, so it swings like
      // something hung from a hook.
      g->DrawImageRotatedF(IMAGE_SKOVORODA, static_cast<float>(spot.mX), static_cast<float>(spot.mY), spot.mAngle,
                           static_cast<float>(w / 2), 10.0f);
    }
    DrawAlignedText(g, spot.mHovered ? FONT_DEFAULT : FONT_DEFAULT_BLUE, spot.mLabel, spot.mLabelX + w / 2 + 5,
                    spot.mY + h - 55, Color::White, 0);
  }
  for (const auto& logo : mLogos) logo->Draw(g);
  // Before the first name is entered there is no player and so no greeting.
  if (const PlayerProfile* player = mApp->CurrentPlayer()) {
    DrawAlignedText(g, FONT_DEFAULT, mApp->GetText(20) + ", " + player->mName, 400 + Width(IMAGE_SMBUTTON, 0) / 2, 120,
                    Color::White, 0);
  }
  DrawAlignedText(g, FONT_SIMPLE, mApp->ProductVersion(), 796, 13, kVersionColor, 1);
  // DrawWrappedText is given no font or colour, so both are set on the graphics object first.
  g->SetFont(mHowHovered ? FONT_DEFAULT : FONT_DEFAULT_BLUE);
  g->SetColor(Color::White);
  DrawWrappedText(g, mHowRect, mApp->GetText(41), 18, 0);
  // The cup is painted only while hovered; otherwise the scene shows in its place.
  if (mCupHovered && IMAGE_CUP_TITLE != nullptr) g->DrawImage(IMAGE_CUP_TITLE, mCupX, mCupY);
  Image* portal = mPortalHovered ? mPortalOnImage.get() : mPortalOffImage.get();
  // A picture that was not named or did not load leaves nothing to draw.
  if (portal != nullptr) g->DrawImage(portal, mPortalRect.mX, mPortalRect.mY);
}

}  // namespace Kiln
