#pragma once
// The crash-report mode: a small program window of its own, started as a new
// process by the faulting one, since a process that has just faulted should draw
// nothing. It shows the crash dialog ("Fatal Error!"), the comment window ("Error
// Details") after "Send Report", and the upload's progress with its Abort button,
// all from the framework's own widgets, and sends the report with the player's words.
#include <map>
#include <memory>
#include <string>

#include "app/KilnAppBase.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Kiln {

class ButtonWidget;
class Font;

// A bordered box of word-wrapped text, scrolled with the wheel; editable when
// asked (the comment field), read-only otherwise (the report).
class CrashTextPanel : public Widget {
 public:
  CrashTextPanel(Font* font, bool editable, bool bordered);
  void SetText(const std::string& text);
  const std::string& GetText() const { return mText; }

  void Draw(Graphics* g) override;
  bool WantsFocus() override { return mEditable; }
  void KeyChar(char c) override;
  void MouseWheel(int delta) override;
  void MouseDownButton(int x, int y, int button, int clickCount) override;

 private:
  Font* mFont;  // not owned
  bool mEditable;
  bool mBordered;
  std::string mText;
  int mScroll = 0;
};

class CrashReportApp : public KilnAppBase, public ButtonListener {
 public:
  enum Step { STEP_DIALOG, STEP_COMMENT, STEP_PROGRESS, STEP_DONE };
  enum ButtonId { BUTTON_SEND = 1, BUTTON_CLOSE, BUTTON_CONTINUE, BUTTON_ABORT, BUTTON_ABORT_UPLOAD };

  explicit CrashReportApp(platform::Platform& platform);
  ~CrashReportApp() override;

  // Takes the report the faulting process handed over; false (with the reason)
  // when the file is missing or damaged.
  bool LoadReport(const std::string& handOffPath, std::string* error);
  void Init() override;
  void DoUpdate() override;
  void ButtonReleased(int id) override;
  void CloseRequested() override;
  void GetCrashReportFields(std::map<std::string, std::string>& fields) override { fields = mFields; }
  void HandleCommandLineParam(const std::string& name, const std::string& value) override;

  Step GetStep() const { return mStep; }
  CrashTextPanel* CommentField() { return mComment.get(); }
  ButtonWidget* Button(ButtonId id);
  // The progress text: "Please Wait" and a dot for each second, ten at most.
  std::string ProgressText() const;

 private:
  void ShowStep(Step step);
  void StartUpload();
  void PollUpload();
  std::unique_ptr<ButtonWidget> MakeButton(ButtonId id, const std::string& label, int x, int y, int width, int height,
                                           Font* font);

  Step mStep = STEP_DIALOG;
  std::map<std::string, std::string> mFields;
  std::unique_ptr<Font> mSmallFont, mLargeFont, mHeadlineFont, mReportFont;
  std::unique_ptr<CrashTextPanel> mBackground, mHeadline, mReport, mComment, mProgress;
  std::unique_ptr<ButtonWidget> mSend, mClose, mContinue, mAbort, mAbortUpload;
  uint32_t mUploadStartMs = 0;
};

// The whole crash-report mode: the window until the user is done. Gives the
// process's exit code.
int RunCrashReportMode(platform::Platform& platform, const std::string& handOffPath);

}  // namespace Kiln
