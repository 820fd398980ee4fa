#pragma once
// A modal question with a one-line text field: the name of a new player, or any
// text the game asks for. Confirming a non-empty text stores it with the
// application and ends the dialog with kConfirmed.
#include <functional>
#include <memory>
#include <string>

#include "widgets/Dialog.h"
#include "widgets/EditListener.h"

namespace Kiln {

class EditWidget;
class ScreenHost;

// Whether a name prompt takes the character.
bool IsNameCharAllowed(char c);

class DialogWithEdit : public Dialog, public EditListener {
 public:
  static constexpr int kConfirmed = 1;
  static constexpr int kEditId = 0;

  DialogWithEdit(ScreenHost* app, const std::string& header, const std::string& prompt, const std::string& text);
  ~DialogWithEdit() override;

  void Resize(int x, int y, int width, int height) override;
  void ButtonReleased(int id) override;
  void EditTextEntered(int id, const std::string& text) override;
  bool EditAllowChar(int id, char c) override;

  // Called once with the confirmed text, after it was stored and the result set.
  std::function<void(const std::string&)> mOnConfirm;
  ScreenHost* mApp;
  EditWidget* mEdit;  // owned
  // Names refuse signs that cannot stand in a file name (IsNameCharAllowed).
  bool mFilterOn = true;

 private:
  void Confirm();
};

}  // namespace Kiln
