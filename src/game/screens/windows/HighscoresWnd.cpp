/*
 * Shows the high-score table on a paper scroll and lets the player reset it. Update steps the
 * scroll and reveals the buttons once StepScrollWindow returns true; until then, and again from
 * StartClosing on, mControlsShown holds back the title, the table, the keys and the button
 * actions. The table is read from the application's high scores on each draw, so a confirmed reset
 * shows without any further step.
 */
#include "game/screens/windows/HighscoresWnd.h"

#include <algorithm>

#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/InputCodes.h"

namespace Kiln {

namespace {

constexpr int kRedrawEveryUpdate = 2;
constexpr int kFirstRowY = 140;
constexpr int kRowStep = 26;
const Color kHighlight(255, 255, 0);

// The button starts hidden until the scroll is open. Its left edge, not its middle, goes to half
// the monitor picture's width: 200 for the fallback width of 400.
ButtonWidget* MakeScrollButton(int id, const std::string& label, int y, ButtonListener* listener) {
  ButtonWidget* button = MakeSmallButton(id, label, listener);
  // Only the normal and the lit look: the button does not sink when pressed.
  button->mDownImage = IMAGE_SMBUTTON_OVER;
  button->Move(ImageWidth(IMAGE_MONITOR_SMALL, 400) / 2, y);
  button->SetVisible(false);
  return button;
}

}  // namespace

// The highlighted row counts from 0, so 0 marks rank "1."; a number outside the drawn rows, such
// as -1, marks none.
HighscoresWnd::HighscoresWnd(ScreenHost* app, int highlightRow)
    : Dialog(nullptr, nullptr, DIALOG_HIGH_SCORES, true, "", "", "", BUTTONS_NONE),
      mApp(app),
      mCloseButton(MakeScrollButton(kCloseId, app->GetText(39), 460, this)),
      mResetButton(MakeScrollButton(kResetId, app->GetText(25), 400, this)),
      mHighlightRow(highlightRow),
      mScroll(ScrollWindowHeight(), ScrollTopHeight(), ImageHeight(IMAGE_W_WND_SCROLL_BOTTOM, 60)) {
  mBackgroundInsets = {80, 40, 80, 50};
  SetHeaderFont(FONT_BUTTON);
  SetColor(0, Color::White);
  SetColor(1, Color::White);
  mFlagsAdd |= kRedrawEveryUpdate;
  AddChild(mCloseButton);
  AddChild(mResetButton);
  Resize(ScrollWindowX(), ScrollWindowY(), ScrollWindowWidth(), ScrollWindowHeight());
}

HighscoresWnd::~HighscoresWnd() {
  for (ButtonWidget* button : {mCloseButton, mResetButton}) {
    RemoveChild(button);
    delete button;
  }
}

void HighscoresWnd::ShowControls(bool shown) {
  mControlsShown = shown;
  mCloseButton->SetVisible(shown);
  mResetButton->SetVisible(shown);
}

void HighscoresWnd::StartClosing() {
  // Keeps a second request from restarting a scroll that is already closing.
  if (mScroll.mClosing) return;
  ShowControls(false);
  mScroll.StartClosing();
}

void HighscoresWnd::Update() {
  Dialog::Update();
  if (StepScrollWindow(mApp, *this, mScroll)) ShowControls(true);
}

void HighscoresWnd::Draw(Graphics* g) {
  DrawScrollVeil(g, mApp, mScroll, mX, mY);
  Dialog::Draw(g);
  DrawScrollPictures(g, mScroll);
  if (!mControlsShown) return;
  DrawAlignedText(g, FONT_BUTTON_SMALL, mApp->GetText(24), ScrollWindowWidth() / 2, ScrollTopHeight() / 2 + 15,
                  Color::White, 0);
  DrawTable(g);
}

// The names start after the widest rank and a space: "10." is wider than the
// thirty pixels the ranks were given, and ran into the name.
int HighscoresWnd::NameColumnX() {
  const int widest = FONT_DEFAULT != nullptr ? FONT_DEFAULT->StringWidth(std::to_string(kHighScoreRows) + ". ") : 0;
  // The column never starts left of kNameX; wide ranks only push it right. Without a font the
  // measured width counts as 0.
  return std::max(kNameX, kRankX + widest);
}

void HighscoresWnd::DrawTable(Graphics* g) {
  // With the fallback width of 16 the score is anchored at 435 - 16 = 419, just left of the coin
  // at 420.
  const int coinWidth = ImageWidth(IMAGE_COIN_SMALL, 16);
  const auto& entries = mApp->HighScores().mEntries;
  const int nameX = NameColumnX();
  // Stops at the shorter of the row limit and the list, so a short list leaves blank rows. The row
  // at index 3 lies at 140 + 3 * 26 = 218.
  for (int i = 0; i < kHighScoreRows && i < static_cast<int>(entries.size()); ++i) {
    const int y = kFirstRowY + kRowStep * i;
    const Color& colour = i == mHighlightRow ? kHighlight : Color::White;
    DrawAlignedText(g, FONT_DEFAULT, std::to_string(i + 1) + ".", kRankX, y, colour, -1);
    DrawAlignedText(g, FONT_DEFAULT, entries[i].mName, nameX, y, colour, -1);
    // The score stays white on the highlighted row too: the yellow marks the player.
    DrawAlignedText(g, FONT_DEFAULT, std::to_string(entries[i].mScore), 435 - coinWidth, y, Color::White, 1);
    // Puts the coin's bottom edge 4 below the row's y, whatever its height: 16 high at y 140, it
    // spans 128 to 144.
    if (IMAGE_COIN_SMALL != nullptr) g->DrawImage(IMAGE_COIN_SMALL, 420, y - IMAGE_COIN_SMALL->GetHeight() + 4);
  }
}

void HighscoresWnd::KeyDown(int keyCode) {
  Dialog::KeyDown(keyCode);
  if (mControlsShown && (keyCode == KEYCODE_ESCAPE || keyCode == KEYCODE_ENTER)) StartClosing();
}

void HighscoresWnd::ButtonReleased(int id) {
  mApp->PlaySample(SOUND_CLICK);
  Dialog::ButtonReleased(id);
  // Drops releases that arrive while the scroll is still opening or already closing.
  if (!mControlsShown) return;
  if (id == kCloseId) StartClosing();
  if (id == kResetId) AskReset();
}

void HighscoresWnd::AskReset() {
  // The answer comes later through the callback, which holds this window's pointer, so the window
  // must still exist when the question is answered.
  Dialog* question = AskYesNo(mApp, kResetQuestionId, "", mApp->GetText(115), [this](bool yes) { Reset(yes); });
  question->mBackgroundInsets = {55, 80, 50, 55};
  PlaceOnSmallMonitor(*question);  // lays the buttons out again within the new insets
}

void HighscoresWnd::Reset(bool confirmed) {
  if (!confirmed) return;
  // The old entries go first, so that the defaults replace them rather than join them; saving
  // comes last to store the refilled list.
  mApp->HighScores().mEntries.clear();
  mApp->AddDefaultHighScores();
  mApp->SaveHighScores();
}

}  // namespace Kiln
