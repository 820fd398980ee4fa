#pragma once
// The player list: a paper scroll with every profile's name and the buttons to
// select, rename, delete and add one. Choosing a profile rolls the scroll up
// and closes it; the other three leave it open, their questions over it.
#include <memory>
#include <string>

#include "game/screens/windows/PaperScroll.h"
#include "widgets/Dialog.h"
#include "widgets/ListListener.h"

namespace Kiln {

class DialogButton;
class ScreenHost;
class ListWidget;
class MapWnd;

class ChPlayerDialog : public Dialog, public ListListener {
 public:
  static constexpr int kSelectId = 0;
  static constexpr int kDeleteId = 1;
  static constexpr int kRenameId = 2;
  static constexpr int kNewId = 3;
  static constexpr int kListId = 3;
  static constexpr int kDeleteQuestionId = 108;
  static constexpr int kLastProfileMessageId = 111;
  static constexpr int kMessageId = 100;

  // The map whose menu book follows the chosen profile; null before there is one.
  ChPlayerDialog(ScreenHost* app, MapWnd* map, const std::string& text = "");
  ~ChPlayerDialog() override;

  void Resize(int x, int y, int width, int height) override;
  void Update() override;
  void Draw(Graphics* g) override;
  void KeyDown(int keyCode) override;
  void ButtonReleased(int id) override;
  void ListItemClicked(int id, int lineIndex, int clickCount) override;

  // The actions behind the buttons, also for the keyboard.
  void SelectChosen();
  void AskRename();
  void AskDelete();
  void AskNewName();
  // What the questions call with the answer.
  void Rename(int index, const std::string& name);
  void Delete(int index);
  void AddNew(const std::string& name);

  ScreenHost* mApp;
  DialogButton* mDeleteButton;  // owned, as the three below
  DialogButton* mRenameButton;
  DialogButton* mSelectButton;
  DialogButton* mNewButton;
  ListWidget* mList;
  PaperScroll mScroll;
  bool mControlsShown = false;

 private:
  MapWnd* mMap;
  void ShowControls(bool shown);
  void FillList();
  void ShowMessage(int header, int lines, Font* headerFont = nullptr);
};

}  // namespace Kiln
