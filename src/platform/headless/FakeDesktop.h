#pragma once
// A desktop that records what the program asks of it and answers from a script.
#include <array>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/Threads.h"

namespace platform {

class FakeDesktop : public Desktop {
 public:
  struct MessageBoxCall {
    std::string text, caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
  };
  struct CursorCall {
    bool custom = false;  // SetCustomCursor rather than SetSystemCursor
    SysCursor system = SysCursor::Arrow;
    CursorId id = 0;
  };
  struct MonoCursor {
    std::array<uint8_t, 128> andMask{}, xorMask{};
    int hotX = 0, hotY = 0;
  };

  // Instance notices are run through tasks, as on the real desktop.
  explicit FakeDesktop(MainThreadTasks& tasks);
  ~FakeDesktop() override;

  int ShowMessageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                     MessageIcon icon) override;
  FormAnswer ShowForm(const FormRequest& form) override;
  bool SetClipboardText(const std::string& codePageBytes) override;
  std::optional<std::string> GetClipboardText() override;
  CursorId CreateMonoCursor(const uint8_t andMask[128], const uint8_t xorMask[128], int hotX, int hotY) override;
  void SetSystemCursor(SysCursor cursor) override;
  void SetCustomCursor(CursorId cursor) override;
  bool OpenUrl(const std::string& url) override;
  bool AcquireSingleInstance(const std::string& name) override;
  void NotifyFirstInstance(const std::string& name) override;
  void SetInstanceNotifyHandler(std::function<void()> handler) override;
  DesktopFacts Facts() override;
  ProcessFacts Process() override;
  std::string ProductVersion(const std::string& path) override;
  std::string OsVersionLine() override;
  void DebugOutput(const std::string& text) override;
  std::function<bool(Window*)> LoadScreenSaverVerifier() override { return mVerifier; }

  // --- script ---------------------------------------------------------------------
  // Answers given to the next message boxes, in order; when none is left a box gets
  // its first button's answer (Ok, Yes, Retry).
  void QueueAnswer(int answer);
  // Answers given to the next forms, in order; when none is left a form is closed
  // without a button.
  void QueueFormAnswer(const FormAnswer& answer);
  // While false the clipboard is unavailable: sets fail and reads give nothing.
  void SetClipboardAvailable(bool available);
  void SetOpenUrlResult(bool started);
  void SetFacts(const DesktopFacts& facts);
  void SetProcess(const ProcessFacts& process);
  void SetProductVersion(const std::string& version) { mProductVersion = version; }
  // The password check a screen saver must pass; empty: none is configured.
  void SetScreenSaverVerifier(std::function<bool(Window*)> verifier) { mVerifier = std::move(verifier); }

  // --- record ----------------------------------------------------------------------
  std::vector<MessageBoxCall> MessageBoxes() const;
  std::vector<FormRequest> Forms() const;
  std::vector<CursorCall> CursorLog() const;
  void ClearCursorLog();
  std::optional<MonoCursor> CursorImage(CursorId id) const;
  std::vector<std::string> OpenedUrls() const;
  std::vector<std::string> DebugLines() const;
  std::string DebugText() const;  // all debug output joined
  std::optional<std::string> ClipboardContents() const;

 private:
  MainThreadTasks& mTasks;
  mutable std::mutex mMutex;
  std::deque<int> mAnswers;
  std::vector<MessageBoxCall> mBoxes;
  std::deque<FormAnswer> mFormAnswers;
  std::vector<FormRequest> mForms;
  std::optional<std::string> mClipboard;
  bool mClipboardAvailable = true;
  std::vector<MonoCursor> mCursors;
  std::vector<CursorCall> mCursorLog;
  bool mOpenUrlResult = true;
  std::vector<std::string> mUrls;
  std::vector<std::string> mDebug;
  DesktopFacts mFacts;
  ProcessFacts mProcess{"/opt/emberdish/emberdish", "/opt/emberdish/emberdish", 4242};
  std::string mProductVersion;
  std::function<void()> mNotifyHandler;
  std::function<bool(Window*)> mVerifier;
  std::vector<std::string> mHeldInstances;
};

}  // namespace platform
