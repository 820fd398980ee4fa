/*
 * Runs the profile list from the unrolling of its scroll to its closing. Update steps the scroll
 * and reveals the controls once it reports ready; from then on buttons, keys and double clicks
 * lead to the same few actions. Renaming, deleting and adding first open a question, and its
 * callback passes the change to a profile function. The rows change only when that function
 * refuses nothing. A row number doubles as the profile's index in the roster, so both must keep
 * the same order.
 */
#include "game/screens/windows/ChPlayerDialog.h"

#include <functional>

#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/windows/DialogWithEdit.h"
#include "game/screens/windows/ProfileActions.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"
#include "widgets/InputCodes.h"
#include "widgets/ListWidget.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {

constexpr auto Height = ImageHeight;
// The 60 stands in when the font is not loaded, so the buttons still get a width.
int TextWidth(ScreenHost* app, int text) {
  return FONT_DEFAULT != nullptr ? FONT_DEFAULT->StringWidth(app->GetText(text)) : 60;
}

// The dialog owns the result and deletes it in its destructor. The button starts hidden because
// the scroll has to unroll first; ShowControls reveals it.
DialogButton* MakeButton(int id, const std::string& label, ButtonListener* listener) {
  auto* button = new DialogButton(id, nullptr, listener);
  button->mLabel = label;
  button->SetFont(FONT_DEFAULT);
  button->SetColor(0, Color::White);
  button->SetColor(1, Color::White);
  button->mLabelOnly = true;
  button->SetVisible(false);
  return button;
}

}  // namespace

ChPlayerDialog::ChPlayerDialog(ScreenHost* app, MapWnd* map, const std::string& text)
    : Dialog(nullptr, nullptr, 1005, true, "", text, "", BUTTONS_NONE),
      mApp(app),
      mDeleteButton(MakeButton(kDeleteId, app->GetText(2), this)),
      mRenameButton(MakeButton(kRenameId, app->GetText(1), this)),
      mSelectButton(MakeButton(kSelectId, app->GetText(0), this)),
      mNewButton(MakeButton(kNewId, app->GetText(3), this)),
      mList(new ListWidget(kListId, FONT_DEFAULT_BLUE, this)),
      mScroll(ScrollWindowHeight(), ScrollTopHeight(), Height(IMAGE_W_WND_SCROLL_BOTTOM, 60)),
      mMap(map) {
  mBackgroundInsets = {30, 40, 30, 40};
  mSpaceAfterHeader = 30;
  SetHeaderFont(FONT_BUTTON);
  SetLinesFont(FONT_DEFAULT);
  SetButtonFont(FONT_DEFAULT);
  SetColor(0, Color::White);
  SetColor(1, Color::White);
  mList->mJustify = 1;
  mList->mDrawOutline = true;
  const Color rows[] = {{128, 128, 128, 0},   {128, 128, 128, 255}, {255, 255, 255, 255},
                        {255, 255, 255, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}};
  for (int i = 0; i < 6; ++i) mList->SetColor(i, rows[i]);
  mList->SetVisible(false);
  for (Widget* child :
       {static_cast<Widget*>(mDeleteButton), static_cast<Widget*>(mRenameButton), static_cast<Widget*>(mSelectButton),
        static_cast<Widget*>(mNewButton), static_cast<Widget*>(mList)}) {
    AddChild(child);
  }
  // In a constructor this virtual call reaches this class's own Resize, which places the children,
  // so all of them must exist by now.
  Resize(ScrollWindowX(), ScrollWindowY(), ScrollWindowWidth(), ScrollWindowHeight());
  FillList();
}

ChPlayerDialog::~ChPlayerDialog() {
  for (Widget* child :
       {static_cast<Widget*>(mDeleteButton), static_cast<Widget*>(mRenameButton), static_cast<Widget*>(mSelectButton),
        static_cast<Widget*>(mNewButton), static_cast<Widget*>(mList)}) {
    // Each child leaves the parent before it is freed, so the dialog is never left holding a dead
    // pointer.
    RemoveChild(child);
    delete child;
  }
}

void ChPlayerDialog::FillList() {
  mList->RemoveAll();
  for (const auto& player : mApp->Roster().mPlayers) mList->AddLine(player->mName, false);
  // With no current player, index -1, the first row is selected.
  mList->SetSelect(mApp->Roster().mCurrentPlayer >= 0 ? mApp->Roster().mCurrentPlayer : 0);
}

void ChPlayerDialog::Resize(int x, int y, int width, int height) {
  Dialog::Resize(x, y, width, height);
  const int t = ScrollWindowWidth();
  // The list is 400 wide and centred, and ends above the button row. With a height of 600 and a
  // small button 40 high, it runs from 20 + 110 = 130 to 480, and the buttons start at 510.
  mList->Resize(t / 2 - 200, Height(IMAGE_SMBUTTON, 40) / 2 + 110, 400, height - 250);
  mSelectButton->Resize(t / 2 - 210, height - 90, TextWidth(mApp, 0) + 20, 40);
  // The rename button takes the width of the longer rename title, so its label never clips.
  mRenameButton->Resize(t / 2 - TextWidth(mApp, 6) / 2, height - 90, TextWidth(mApp, 6), 40);
  mDeleteButton->Resize(t / 2 + 190 - TextWidth(mApp, 2), height - 90, TextWidth(mApp, 2) + 20, 40);
  mNewButton->Resize(t / 2 - TextWidth(mApp, 3) / 2, 100, TextWidth(mApp, 3) + 3, 30);
}

void ChPlayerDialog::ShowControls(bool shown) {
  // The flag also gates the keys in KeyDown and the heading in Draw, so it must change together
  // with the visibility.
  mControlsShown = shown;
  for (Widget* child :
       {static_cast<Widget*>(mDeleteButton), static_cast<Widget*>(mRenameButton), static_cast<Widget*>(mSelectButton),
        static_cast<Widget*>(mNewButton), static_cast<Widget*>(mList)}) {
    child->SetVisible(shown);
  }
}

void ChPlayerDialog::Update() {
  Dialog::Update();
  if (StepScrollWindow(mApp, *this, mScroll)) ShowControls(true);
}

void ChPlayerDialog::Draw(Graphics* g) {
  DrawScrollVeil(g, mApp, mScroll, mX, mY);
  Dialog::Draw(g);
  // Drawn after the dialog, so the scroll's pictures lie over it; the heading comes last to stay
  // on top of both.
  DrawScrollPictures(g, mScroll);
  if (mControlsShown) {
    DrawAlignedText(g, FONT_BUTTON_SMALL, mApp->GetText(23), ScrollWindowWidth() / 2, ScrollTopHeight() / 2 + 15,
                    Color::White, 0);
  }
}

void ChPlayerDialog::KeyDown(int keyCode) {
  Dialog::KeyDown(keyCode);
  // While the scroll is opening or closing, the keys reach only the base class.
  if (!mControlsShown) return;
  if (keyCode == KEYCODE_ENTER) SelectChosen();
  // Escape rolls the list up and keeps the profile that was playing.
  if (keyCode == KEYCODE_ESCAPE && mApp->CurrentPlayer() != nullptr) {
    mScroll.StartClosing();
    ShowControls(false);
  }
}

void ChPlayerDialog::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  mApp->PlaySample(SOUND_CLICK);
  switch (id) {
    case kSelectId: SelectChosen(); break;
    case kRenameId: AskRename(); break;
    case kDeleteId: AskDelete(); break;
    // kListId is 3 as well, but the list reports through ListItemClicked, so the two don't meet
    // here.
    case kNewId: AskNewName(); break;
    default: break;
  }
}

void ChPlayerDialog::ListItemClicked(int id, int lineIndex, int clickCount) {
  (void)id;
  mList->SetSelect(lineIndex);
  // The first click only moves the selection; the second one chooses the row.
  if (clickCount == 2) SelectChosen();
}

void ChPlayerDialog::SelectChosen() {
  // The closing check comes first, so a second Enter or double click can't select again while the
  // scroll rolls up. A refused selection leaves the list open.
  if (mScroll.mClosing || SelectProfile(*mApp, mMap, mList->mSelectIdx) != ProfileRefusal::None) return;
  mScroll.StartClosing();
  ShowControls(false);
}

void ChPlayerDialog::ShowMessage(int header, int lines, Font* headerFont) {
  Dialog* message =
      mApp->DoDialog(kMessageId, true, mApp->GetText(header), mApp->GetText(lines), mApp->GetText(10), BUTTONS_FOOTER);
  // Without a font given, the header keeps the one DoDialog set up.
  if (message != nullptr && headerFont != nullptr) message->SetHeaderFont(headerFont);
}

namespace {
// Shows text both as the dialog's line and as the starting content of the edit field. The dialog
// id is the one the title's first-run question uses too.
DialogWithEdit* OpenNamePrompt(ScreenHost* app, int header, const std::string& text,
                               std::function<void(const std::string&)> onConfirm) {
  auto* prompt = new DialogWithEdit(app, app->GetText(header), app->GetText(7), text);
  ApplyMessageStyle(*prompt);
  prompt->mEdit->SetText(text, false);
  prompt->mOnConfirm = [app, onConfirm = std::move(onConfirm)](const std::string& name) {
    // The prompt is removed before the answer is acted on, so a refusal message from onConfirm
    // does not open on top of it.
    app->KillDialog(DIALOG_NAME_ENTRY);
    onConfirm(name);
  };
  app->AddDialog(DIALOG_NAME_ENTRY, prompt);
  app->Widgets().SetFocusWidget(prompt->mEdit);
  return prompt;
}
}  // namespace

void ChPlayerDialog::AskRename() {
  const int index = mList->mSelectIdx;
  // Covers an empty list or no selection. The index is then captured by value, so the answer
  // applies to the row chosen when the question was asked.
  if (index < 0 || index >= mList->GetLineCount()) return;
  OpenNamePrompt(mApp, 6, mList->GetLine(index), [this, index](const std::string& name) { Rename(index, name); });
}

void ChPlayerDialog::Rename(int index, const std::string& name) {
  const ProfileRefusal refusal = RenameProfile(*mApp, index, name);
  // Only a name already in use gets a message; other refusals just leave the row as it was.
  if (refusal == ProfileRefusal::NameExists) ShowMessage(8, 9);
  if (refusal == ProfileRefusal::None) mList->SetLine(index, name);
}

void ChPlayerDialog::AskDelete() {
  const int index = mList->mSelectIdx;
  if (index < 0 || index >= mList->GetLineCount()) return;
  // The last profile can't be deleted, so the user gets a message in place of the question.
  if (mApp->Roster().mPlayers.size() <= 1) {
    auto* message = new Dialog(IMAGE_MONITOR_SMALL, IMAGE_SMBUTTON, kLastProfileMessageId, true, "", mApp->GetText(12),
                               mApp->GetText(10), BUTTONS_FOOTER);
    ApplyMessageStyle(*message);
    mApp->AddDialog(kLastProfileMessageId, message);
    return;
  }
  AskYesNo(mApp, kDeleteQuestionId, mApp->GetText(2), mApp->GetText(13) + " " + mList->GetLine(index) + "?",
           [this, index](bool yes) {
             if (yes) Delete(index);
           });
}

void ChPlayerDialog::Delete(int index) {
  if (DeleteProfile(*mApp, mMap, index) != ProfileRefusal::None) return;
  // The row goes only after the roster has dropped the profile, which keeps row numbers and roster
  // indexes in step.
  mList->RemoveLine(index);
  const int count = mList->GetLineCount();
  const int current = mApp->Roster().mCurrentPlayer;
  // Selects the current player's row if it is in range, otherwise the last row. With 3 rows left,
  // a current index of 1 selects row 1, and -1 selects row 2.
  mList->SetSelect(current >= 0 && current < count ? current : count - 1);
}

void ChPlayerDialog::AskNewName() {
  // Checked before asking, so nobody types a name in vain; AddNew still handles the same refusal
  // from AddProfile.
  if (static_cast<int>(mApp->Roster().mPlayers.size()) >= kMaxProfiles) {
    ShowMessage(16, 17);
    return;
  }
  OpenNamePrompt(mApp, 18, mApp->GetText(132), [this](const std::string& name) { AddNew(name); });
}

void ChPlayerDialog::AddNew(const std::string& name) {
  const ProfileRefusal refusal = AddProfile(*mApp, mMap, name);
  if (refusal == ProfileRefusal::NameExists) ShowMessage(19, 9, FONT_DEFAULT_BLUE);
  if (refusal == ProfileRefusal::TooManyProfiles) ShowMessage(16, 17);
  // Refusals without a message of their own stop here too, so no row appears without a profile.
  if (refusal != ProfileRefusal::None) return;
  mList->AddLine(name, false);
  mList->SetSelect(mList->GetLineCount() - 1);
}

}  // namespace Kiln
