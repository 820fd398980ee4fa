#pragma once
// What an edit field asks and reports. It may veto a key (other than the letter
// keys, whose characters arrive through AllowChar), each character to be typed
// or pasted, and the whole text a key would leave; and it learns of Enter.
#include <string>

namespace Kiln {

class EditListener {
 public:
  virtual ~EditListener() = default;
  virtual void EditTextEntered(int id, const std::string& text) {
    (void)id;
    (void)text;
  }
  virtual bool EditAllowKey(int id, int keyCode) {
    (void)id;
    (void)keyCode;
    return true;
  }
  virtual bool EditAllowChar(int id, char c) {
    (void)id;
    (void)c;
    return true;
  }
  // False undoes the key that led to this text.
  virtual bool EditAllowText(int id, const std::string& text) {
    (void)id;
    (void)text;
    return true;
  }
};

}  // namespace Kiln
