// The player list driven as a player would: mouse and keys on the real game.
#include "game/screens/windows/ChPlayerDialog.h"

#include <gtest/gtest.h>

#include "game/program/GameApp.h"
#include "game/screens/title/TitleWnd.h"
#include "game/screens/windows/DialogWithEdit.h"
#include "support/GameHarness.h"
#include "widgets/ButtonWidget.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"

namespace {

class ChPlayerDialogTest : public testsupport::GameHarness {
 protected:
  void ClickOn(const Kiln::Widget& parent, const Kiln::Widget& child) {
    Click(parent.mX + child.mX + child.mWidth / 2, parent.mY + child.mY + child.mHeight / 2);
  }
  Kiln::ChPlayerDialog* StartAndOpenList() {
    if (!StartGame() || !ClickThroughToTitle("Ann") || !WaitForScreen(App().mTitleWnd.get())) return nullptr;
    const Kiln::ButtonWidget& players = *App().mTitleWnd->mPlayersButton;
    ClickOn(*App().mTitleWnd, players);
    if (!WaitForDialog(Kiln::ChPlayerDialog::kSelectId + 1005)) return nullptr;
    auto* list = dynamic_cast<Kiln::ChPlayerDialog*>(App().GetDialog(1005));
    if (list == nullptr || !RunUntil([list] { return list->mControlsShown; }, 100)) return nullptr;
    return list;
  }
  void EnterName(const std::string& name) {
    ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_NAME_ENTRY));
    auto* prompt = dynamic_cast<Kiln::DialogWithEdit*>(App().GetDialog(Kiln::DIALOG_NAME_ENTRY));
    ASSERT_NE(prompt, nullptr);
    prompt->mEdit->SetText("", false);
    Type(name);
    Key(13);
    ASSERT_TRUE(RunUpdates(2));
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& player : App().mRoster.mPlayers) names.push_back(player->mName);
    return names;
  }
};

TEST_F(ChPlayerDialogTest, NewRenameDeleteAndSelectThroughTheList) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  Kiln::ChPlayerDialog* list = StartAndOpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->mList->mSelectIdx, 0);
  SaveFrame("menus/players-list");

  ClickOn(*list, *list->mNewButton);
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_NAME_ENTRY));
  SaveFrame("menus/players-new-name");
  EnterName("Bo");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bo"}));
  ClickOn(*list, *list->mNewButton);
  EnterName("Cy");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
  EXPECT_EQ(App().CurrentPlayer()->mName, "Cy");  // a new profile plays at once
  EXPECT_EQ(list->mList->GetLineCount(), 3);

  // Typing a name that exists is refused with a message.
  ClickOn(*list, *list->mNewButton);
  EnterName("Bo");
  EXPECT_TRUE(Dialog(Kiln::ChPlayerDialog::kMessageId));
  SaveFrame("menus/players-name-exists");
  Key(13);
  ASSERT_TRUE(RunUpdates(2));
  App().KillDialog(Kiln::ChPlayerDialog::kMessageId);
  EXPECT_EQ(Names().size(), 3u);

  // Rename Bo (line 1) to Bob.
  list->mList->SetSelect(1);
  ClickOn(*list, *list->mRenameButton);
  EnterName("Bob");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
  EXPECT_EQ(list->mList->GetLine(1), "Bob");

  // Delete Ann after saying yes.
  list->mList->SetSelect(0);
  ClickOn(*list, *list->mDeleteButton);
  ASSERT_TRUE(WaitForDialog(Kiln::ChPlayerDialog::kDeleteQuestionId));
  SaveFrame("menus/players-delete-question");
  auto* question = App().GetDialog(Kiln::ChPlayerDialog::kDeleteQuestionId);
  ASSERT_TRUE(RunUpdates(50));  // two quick clicks would make a double click
  // A dialog's own buttons stand on the screen, not inside the dialog.
  Click(question->mButton1->mX + 20, question->mButton1->mY + 20);
  ASSERT_TRUE(RunUpdates(2));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bob", "Cy"}));
  EXPECT_EQ(App().CurrentPlayer()->mName, "Cy");
  EXPECT_EQ(list->mList->GetLineCount(), 2);

  // Choosing Bob with a double click rolls the list up and closes it.
  list->ListItemClicked(Kiln::ChPlayerDialog::kListId, 0, 2);
  EXPECT_EQ(App().CurrentPlayer()->mName, "Bob");
  ASSERT_TRUE(RunUpdates(10));
  SaveFrame("menus/players-closing");
  ASSERT_TRUE(RunUntil([&] { return !Dialog(1005); }, 100));

  // Every change was saved: the next start reads the same profiles.
  App().mRoster = {};
  App().LoadPlayers();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bob", "Cy"}));
  EXPECT_EQ(App().CurrentPlayer()->mName, "Bob");
}

TEST_F(ChPlayerDialogTest, TheLastProfileCannotBeDeleted) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  Kiln::ChPlayerDialog* list = StartAndOpenList();
  ASSERT_NE(list, nullptr);
  ClickOn(*list, *list->mDeleteButton);
  ASSERT_TRUE(WaitForDialog(Kiln::ChPlayerDialog::kLastProfileMessageId));
  SaveFrame("menus/players-last-profile");
  EXPECT_EQ(Names(), std::vector<std::string>{"Ann"});
}

}  // namespace
