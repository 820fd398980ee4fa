/*
 * Runs the crash dialog as a small application with four steps: dialog, comment, progress and
 * done. LoadReport must come before Init, because it fills the CrashReporter statics from which
 * Init takes the report text and the choice of buttons. Init makes every widget once, hidden, and
 * ShowStep then switches between them by visibility alone. Button releases and the close box move
 * the steps on, while DoUpdate polls the running upload and ends or repeats it.
 */
#include "app/CrashReportApp.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "app/CrashReporter.h"
#include "app/HTTPTransfer.h"
#include "base/Common.h"
#include "graphics/Graphics.h"
#include "graphics/SysFont.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {

const Color kFace(212, 208, 200);
const Color kField(255, 255, 255);
const Color kShadow(128, 128, 128);
const Color kText(0, 0, 0);

constexpr int kWheelStep = 3;
// Top left corner of a 240 x 64 box centred in the 400 x 300 window: (400 - 240) / 2 = 80 and (300
// - 64) / 2 = 118.
constexpr int kProgressX = 80, kProgressY = 118;  // lines a wheel notch scrolls

// The report's own line ends are "\r\n"; the panel breaks lines at '\n'.
std::string ForDisplay(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    if (c != '\r') shown += c;
  }
  return shown;
}

}  // namespace

// ---- the text panel ---------------------------------------------------------------------------

CrashTextPanel::CrashTextPanel(Font* font, bool editable, bool bordered)
    : mFont(font), mEditable(editable), mBordered(bordered) {}

// Goes back to the top, since a scroll position of the old text means nothing in the new one.
void CrashTextPanel::SetText(const std::string& text) {
  mText = text;
  mScroll = 0;
  MarkDirty();
}

void CrashTextPanel::Draw(Graphics* g) {
  g->SetColor(mBordered ? kField : kFace);
  g->FillRect(0, 0, mWidth, mHeight);
  if (mBordered) {
    g->SetColor(kShadow);
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
  }
  // Without a font the panel is a plain filled face, which is how the window's background is made.
  if (mFont == nullptr) return;
  g->SetFont(mFont);
  g->SetColor(kText);
  const int inset = mBordered ? 4 : 0;
  // The caret is added to this copy, so it never gets into the text that GetText returns and the
  // upload sends.
  std::string shown = ForDisplay(mText);
  // The caret of the comment field: the text always grows at its end.
  if (mEditable && mHasFocus) shown += '|';
  g->PushState();
  g->ClipRect(inset, inset, mWidth - 2 * inset, mHeight - 2 * inset);
  // Scrolling moves the text's top above the panel: with a line spacing of 13, a scroll of 3 lines
  // puts it at 4 - 39 = -35.
  const int top = inset - mScroll * mFont->GetLineSpacing();
  // The rectangle is far taller than any panel, so its height does not cut the text; the clip
  // rectangle does that.
  g->WriteWordWrapped(Rect(inset, top, mWidth - 2 * inset, 1 << 20), shown);
  g->PopState();
}

// Edits at the end of the text only. Line ends are stored as "\r\n", the form the report uses, and
// ForDisplay takes the '\r' out again for drawing.
void CrashTextPanel::KeyChar(char c) {
  if (!mEditable) return;
  if (c == '\b') {
    // A line end is two characters but one key press, so one backspace takes both: "a\r\n" becomes
    // "a".
    if (mText.size() >= 2 && mText.compare(mText.size() - 2, 2, "\r\n") == 0) {
      mText.resize(mText.size() - 2);
    } else if (!mText.empty()) {
      mText.pop_back();
    }
  } else if (c == '\r' || c == '\n') {
    // Either character of the Enter key gives the same stored line end.
    mText += "\r\n";
  } else if (static_cast<unsigned char>(c) >= 32) {
    // Control characters below 32 are dropped. The cast keeps bytes from 128 up, which would be
    // negative where char is signed.
    mText += c;
  }
  MarkDirty();
}

void CrashTextPanel::MouseWheel(int delta) {
  mScroll = std::max(0, mScroll + (delta < 0 ? kWheelStep : -kWheelStep));
  MarkDirty();
}

void CrashTextPanel::MouseDownButton(int x, int y, int button, int clickCount) {
  Widget::MouseDownButton(x, y, button, clickCount);
  // A click gives the focus to an editable panel only, so a click on the report takes no keys away
  // from the comment field.
  if (mEditable && mWidgetManager != nullptr) mWidgetManager->SetFocusWidget(this);
}

// ---- the application --------------------------------------------------------------------------

CrashReportApp::CrashReportApp(platform::Platform& platform) : KilnAppBase(platform) {
  mTitle = "Fatal Error!";
  // Init places its widgets by fixed numbers that fill this size: 8 + 384 + 8 = 400 across, and
  // the button row ends at 268 + 24 + 8 = 300.
  mWidth = 400;
  mHeight = 300;
  mIsWindowed = true;
  mNoSoundNeeded = true;
  // The faulted program still holds the one-copy lock; this window is not a second game.
  mOnlyAllowOneCopyToRun = false;
  // No settings of the game's are read or written here (mRegKey stays empty).
}

CrashReportApp::~CrashReportApp() {
  // The widgets go before the manager that points to them.
  if (mWidgetManager != nullptr) {
    for (Widget* w : std::initializer_list<Widget*>{mBackground.get(), mHeadline.get(), mReport.get(), mComment.get(),
                                                    mProgress.get(), mSend.get(), mClose.get(), mContinue.get(),
                                                    mAbort.get(), mAbortUpload.get()}) {
      // The pointers are null when Init never ran or stopped early, for instance after LoadReport
      // failed.
      if (w != nullptr && mWidgetManager->HasChild(w)) mWidgetManager->RemoveChild(w);
    }
  }
}

// Puts the faulted program's report where the code shared with the in-process dialog looks for it.
// When the file cannot be loaded, false is returned before any static is changed.
bool CrashReportApp::LoadReport(const std::string& handOffPath, std::string* error) {
  CrashReporter::HandOff handOff;
  if (!CrashReporter::LoadHandOff(handOffPath, &handOff, error)) return false;
  // BuildRequest asks the current application for the product, the version and the fields, so this
  // one has to answer with the faulted program's values, not its own.
  mProductName = handOff.product;
  mProductVersion = handOff.version;
  mFields = handOff.fields;
  CrashReporter::gSubmitHost = handOff.host;
  CrashReporter::gErrorTitle = handOff.title;
  CrashReporter::gErrorText = handOff.text;
  CrashReporter::gUploadFileName = handOff.uploadFile;
  CrashReporter::gHasUploadFile = handOff.hasUploadFile;
  CrashReporter::gUserText.clear();
  CrashReporter::gDone = false;
  return true;
}

void CrashReportApp::HandleCommandLineParam(const std::string& name, const std::string& value) {
  if (name == "-crashreport") return;  // this mode's own argument
  KilnAppBase::HandleCommandLineParam(name, value);
}

// The button reports to this object under its id, which ButtonReleased switches on. The caller
// still has to add it to the widget manager.
std::unique_ptr<ButtonWidget> CrashReportApp::MakeButton(ButtonId id, const std::string& label, int x, int y, int width,
                                                         int height, Font* font) {
  auto button = std::make_unique<ButtonWidget>(id, this);
  button->mLabel = label;
  button->SetFont(font);
  button->Resize(x, y, width, height);
  return button;
}

void CrashReportApp::Init() {
  KilnAppBase::Init();
  // The base may have decided to end already; the widgets then stay null and ShowStep, which uses
  // them unchecked, is not called.
  if (mShutdown) return;
  mSmallFont = std::make_unique<SysFont>("Tahoma", 8);
  mLargeFont = std::make_unique<SysFont>("Tahoma", 10, true);
  mHeadlineFont = std::make_unique<SysFont>("Arial", 9, true);
  mReportFont = std::make_unique<SysFont>("Courier New", 8);

  // The window's face behind everything, so that a step's widgets leave nothing behind.
  mBackground = std::make_unique<CrashTextPanel>(nullptr, false, false);
  mBackground->Resize(0, 0, mWidth, mHeight);
  mWidgetManager->AddChild(mBackground.get());
  mHeadline = std::make_unique<CrashTextPanel>(mHeadlineFont.get(), false, false);
  mHeadline->Resize(8, 8, 384, 84);
  mReport = std::make_unique<CrashTextPanel>(mReportFont.get(), false, true);
  mReport->Resize(8, 92, 384, 168);
  mReport->SetText(CrashReporter::gErrorText);
  mComment = std::make_unique<CrashTextPanel>(mSmallFont.get(), true, true);
  mComment->Resize(8, 92, 384, 168);
  mProgress = std::make_unique<CrashTextPanel>(mLargeFont.get(), false, false);
  // The progress box's own layout (240 x 64), in the middle of the window.
  mProgress->Resize(kProgressX + 24, kProgressY + 10, 224, 24);

  // Without a host there is nowhere to send to, so "Close Now" takes the whole row: 188 + 8 + 188
  // = 384.
  const bool canSend = !CrashReporter::gSubmitHost.empty();
  mSend = MakeButton(BUTTON_SEND, "Send Report", 8, 268, 188, 24, mHeadlineFont.get());
  mClose = canSend ? MakeButton(BUTTON_CLOSE, "Close Now", 204, 268, 188, 24, mHeadlineFont.get())
                   : MakeButton(BUTTON_CLOSE, "Close Now", 8, 268, 384, 24, mHeadlineFont.get());
  mContinue = MakeButton(BUTTON_CONTINUE, "Continue", 8, 268, 188, 24, mHeadlineFont.get());
  mAbort = MakeButton(BUTTON_ABORT, "Abort", 204, 268, 188, 24, mHeadlineFont.get());
  // Centred in the window: 80 + 72 + 96 / 2 = 200, half of 400.
  mAbortUpload = MakeButton(BUTTON_ABORT_UPLOAD, "Abort", kProgressX + 72, kProgressY + 36, 96, 22, mSmallFont.get());
  for (Widget* w :
       std::initializer_list<Widget*>{mHeadline.get(), mReport.get(), mComment.get(), mProgress.get(), mSend.get(),
                                      mClose.get(), mContinue.get(), mAbort.get(), mAbortUpload.get()}) {
    // All start hidden, and ShowStep then shows those of the first step. The background is not in
    // this list, so it stays visible throughout.
    w->SetVisible(false);
    mWidgetManager->AddChild(w);
  }
  ShowStep(STEP_DIALOG);
}

ButtonWidget* CrashReportApp::Button(ButtonId id) {
  switch (id) {
    case BUTTON_SEND: return mSend.get();
    case BUTTON_CLOSE: return mClose.get();
    case BUTTON_CONTINUE: return mContinue.get();
    case BUTTON_ABORT: return mAbort.get();
    case BUTTON_ABORT_UPLOAD: return mAbortUpload.get();
  }
  return nullptr;
}

// Each step change goes through here, so the step and the visible widgets agree. Init must have
// made the widgets.
void CrashReportApp::ShowStep(Step step) {
  mStep = step;
  const bool dialog = step == STEP_DIALOG;
  const bool comment = step == STEP_COMMENT;
  const bool progress = step == STEP_PROGRESS;
  mHeadline->SetVisible(dialog || comment);
  mHeadline->SetText(WideToString(dialog ? CrashReporter::gErrorMessage : CrashReporter::gSubmitMessage));
  mReport->SetVisible(dialog);
  mSend->SetVisible(dialog && !CrashReporter::gSubmitHost.empty());
  mClose->SetVisible(dialog);
  mComment->SetVisible(comment);
  mContinue->SetVisible(comment);
  mAbort->SetVisible(comment);
  mProgress->SetVisible(progress);
  mAbortUpload->SetVisible(progress);
  // The player can type at once, without clicking into the field first.
  if (comment) mWidgetManager->SetFocusWidget(mComment.get());
  if (step == STEP_DONE) {
    CrashReporter::gDone = true;
    Shutdown();
  }
  MarkAllDirty();
}

void CrashReportApp::ButtonReleased(int id) {
  switch (id) {
    case BUTTON_SEND: ShowStep(STEP_COMMENT); break;
    case BUTTON_CONTINUE:
      // The words are taken over before the upload starts, because BuildRequest reads them from
      // gUserText.
      CrashReporter::gUserText = mComment->GetText().substr(0, CrashReporter::kMaxUserText);
      StartUpload();
      break;
    // Cancelling leaves the step alone; PollUpload sees RESULT_ABORTED at a later update and
    // closes the dialog then.
    case BUTTON_ABORT_UPLOAD: gHTTPTransfer.Cancel(); break;
    case BUTTON_CLOSE:
    case BUTTON_ABORT: ShowStep(STEP_DONE); break;
    default: break;
  }
}

void CrashReportApp::CloseRequested() {
  // The close box of the progress window aborts the upload; elsewhere it ends the dialog.
  if (mStep == STEP_PROGRESS) {
    gHTTPTransfer.Cancel();
  } else {
    ShowStep(STEP_DONE);
  }
}

// Used for the first try and for each retry, so the progress text counts from zero again.
void CrashReportApp::StartUpload() {
  ShowStep(STEP_PROGRESS);
  // Must be set before ProgressText is asked, which counts the seconds from here.
  mUploadStartMs = mPlatform.clock->NowMs();
  mProgress->SetText(ProgressText());
  gHTTPTransfer.PostRawRequest(CrashReporter::gSubmitHost, CrashReporter::BuildRequest());
}

std::string CrashReportApp::ProgressText() const {
  const uint32_t seconds = (mPlatform.clock->NowMs() - mUploadStartMs) / 1000;
  std::string text = "Please Wait";
  // One dot per full second, starting over after nine: 3.2 s shows three dots, 10 s none, 14 s
  // four.
  for (uint32_t i = 0; i < seconds % 10; ++i) text += " .";
  return text;
}

void CrashReportApp::PollUpload() {
  const std::string text = ProgressText();
  // SetText marks the panel dirty, so it is called when the text changes, about once a second, and
  // not at each update.
  if (text != mProgress->GetText()) mProgress->SetText(text);
  const int result = gHTTPTransfer.QueryResult();
  // An abort was the player's wish, so it ends the dialog without the failure message.
  if (result == HTTPTransfer::RESULT_DONE || result == HTTPTransfer::RESULT_ABORTED) {
    ShowStep(STEP_DONE);
    return;
  }
  if (result == HTTPTransfer::RESULT_NOT_COMPLETED || result == HTTPTransfer::RESULT_NOT_STARTED) return;
  // Clears the failed transfer before the question, so that a retry starts from a fresh state.
  gHTTPTransfer.ClearState();
  // Without a desktop nobody can be asked, and the answer counts as Cancel.
  const int answer = mPlatform.desktop ? mPlatform.desktop->ShowMessageBox(
                                             WideToString(CrashReporter::gSubmitErrorMessage), "Connection Failed",
                                             platform::MessageButtons::RetryCancel, platform::MessageIcon::Error)
                                       : static_cast<int>(platform::kAnswerCancel);
  if (answer == platform::kAnswerRetry) {
    StartUpload();
  } else {
    ShowStep(STEP_DONE);
  }
}

void CrashReportApp::DoUpdate() {
  KilnAppBase::DoUpdate();
  if (mStep == STEP_PROGRESS) PollUpload();
}

// Returns 1 when the report cannot be loaded, with the reason on the error output, and 0 once the
// window has closed, whether or not the report was sent.
int RunCrashReportMode(platform::Platform& platform, const std::string& handOffPath) {
  CrashReportApp app(platform);
  std::string error;
  if (!app.LoadReport(handOffPath, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  app.Init();
  app.Start();
  return 0;
}

}  // namespace Kiln
