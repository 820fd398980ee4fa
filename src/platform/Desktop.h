#pragma once
// Desktop services: message boxes, clipboard, mouse cursors, web links, the
// single-instance guard, facts about the desktop and the program, debug output.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Window;

enum class MessageButtons { Ok, YesNo, RetryCancel };
enum class MessageIcon { None, Error, Question, Warning };
// Answers of a message box, numbered as the system's callers expect them.
enum MessageAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerRetry = 4, kAnswerYes = 6, kAnswerNo = 7 };

enum class SysCursor { Arrow, IBeam, Hand, SizeAll, SizeNESW, SizeNS, SizeNWSE, SizeWE, Wait, Hidden };
using CursorId = int;  // a cursor made by CreateMonoCursor; 0 = none

struct ScreenSaverInfo {
  bool enabled = false;
  int timeoutSec = 0;
  bool running = false;
};
struct DesktopFacts {
  bool tabletPC = false;
  bool windows9x = false;
  bool vistaOrLater = true;
  std::optional<uint32_t> lastInputMs;  // absent: the program uses its own input time
  ScreenSaverInfo saver;
};

// A small modal window of text and buttons: the crash dialog and its comment
// window. Texts are code-page bytes.
struct FormButton {
  std::string label;
  bool enabled = true;
};
struct FormRequest {
  std::string caption;
  std::string headline;       // the bold text at the top
  std::string body;           // read-only text under it (the report)
  bool commentField = false;  // an empty field for the user to write in, in place of the body
  std::vector<FormButton> buttons;
};
struct FormAnswer {
  int button = -1;      // index of the button pressed; -1: closed without one
  std::string comment;  // the field's text, when there is a field
};

struct ProcessFacts {
  std::string exePath;
  std::string commandLine;  // the arguments re-quoted into one line, program first
  int pid = 0;
  bool errorIsTerminal = false;  // the error stream goes to a terminal someone reads
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Modal; text and caption are code-page bytes. Returns a MessageAnswer.
  virtual int ShowMessageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                             MessageIcon icon) = 0;

  // Modal. A desktop without text fields answers with an empty comment.
  virtual FormAnswer ShowForm(const FormRequest& form) = 0;

  virtual bool SetClipboardText(const std::string& codePageBytes) = 0;
  virtual std::optional<std::string> GetClipboardText() = 0;  // code-page bytes

  // A 32 x 32 one-bit cursor from AND and XOR masks (4 bytes a row, top row first).
  virtual CursorId CreateMonoCursor(const uint8_t andMask[128], const uint8_t xorMask[128], int hotX, int hotY) = 0;
  virtual void SetSystemCursor(SysCursor cursor) = 0;
  virtual void SetCustomCursor(CursorId cursor) = 0;

  virtual bool OpenUrl(const std::string& url) = 0;  // true = a browser was started

  // True for the first copy of the program under this name; a later copy gets
  // false, calls NotifyFirstInstance and leaves. The first copy's handler runs on
  // the main thread (through the main-thread tasks) when it is told.
  virtual bool AcquireSingleInstance(const std::string& name) = 0;
  virtual void NotifyFirstInstance(const std::string& name) = 0;
  virtual void SetInstanceNotifyHandler(std::function<void()> handler) = 0;

  virtual DesktopFacts Facts() = 0;
  virtual ProcessFacts Process() = 0;
  // Product version text of a program file: the program's own compiled-in version
  // for its own path, "" for any other file.
  virtual std::string ProductVersion(const std::string& path) = 0;
  virtual std::string OsVersionLine() = 0;  // "Linux <release> <version>"

  // The desktop's own screen-saver password check, where the desktop asks for one
  // when a program running as its screen saver ends; empty when none is needed.
  // The check is modal and answers true when the password was accepted.
  virtual std::function<bool(Window*)> LoadScreenSaverVerifier() { return {}; }

  virtual void DebugOutput(const std::string& text) = 0;
};

}  // namespace platform
