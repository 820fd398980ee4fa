#pragma once
// What text fields need of the application: the clipboard, and whether bytes
// above 127 may be typed. The application implements it, so that clipboard
// reads pass through its recording of a run; a field whose manager has no such
// application uses the platform's clipboard and allows every byte from 32 up.
#include <string>

namespace Kiln {

class TextInputHost {
 public:
  virtual ~TextInputHost() = default;
  virtual void CopyToClipboard(const std::string& text) = 0;
  virtual std::string ReadClipboardText() = 0;
  virtual bool AreHighCharsAllowed() = 0;
};

}  // namespace Kiln
