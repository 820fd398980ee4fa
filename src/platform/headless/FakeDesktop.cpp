/*
 * Plays the desktop for tests by recording requests and replying from queues and settings that the
 * test fills in beforehand. Nothing is shown and no call waits for a person: a box or form takes
 * the front of its answer queue, or a default when the queue is empty. The per-object mutex guards
 * the recorded and scripted state used here, and getters return copies made under it.
 * Single-instance names live in a process-wide map with a mutex of its own, so two fakes can find
 * each other.
 */
#include "platform/headless/FakeDesktop.h"

#include <algorithm>
#include <map>

namespace platform {

namespace {

// Instance names held by the fake desktops of this process: two fakes stand for
// two copies of the program.
std::mutex gInstancesMutex;
// Maps a name to the fake that holds it, without owning that fake. The map is made on first call,
// and callers take gInstancesMutex before touching it.
std::map<std::string, FakeDesktop*>& Instances() {
  static std::map<std::string, FakeDesktop*> instances;
  return instances;
}

// Ok, and a value outside the enum, end at kAnswerOk.
int FirstButtonAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::YesNo: return kAnswerYes;
    case MessageButtons::RetryCancel: return kAnswerRetry;
    case MessageButtons::Ok: break;
  }
  return kAnswerOk;
}

}  // namespace

FakeDesktop::FakeDesktop(MainThreadTasks& tasks) : mTasks(tasks) {}

FakeDesktop::~FakeDesktop() {
  std::lock_guard<std::mutex> lock(gInstancesMutex);
  // Without this a later fake asking for the same name would be refused in favour of a destroyed
  // object. Only names this fake won are in mHeldInstances, so another holder's entry is left
  // alone.
  for (const auto& name : mHeldInstances) Instances().erase(name);
}

int FakeDesktop::ShowMessageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                                MessageIcon icon) {
  std::lock_guard<std::mutex> lock(mMutex);
  mBoxes.push_back({text, caption, buttons, icon});
  // A queued answer is returned as it is, without checking that the box has such a button. After
  // QueueAnswer(7), a YesNo box gets 7 and the next YesNo box gets kAnswerYes.
  if (mAnswers.empty()) return FirstButtonAnswer(buttons);
  int answer = mAnswers.front();
  mAnswers.pop_front();
  return answer;
}

FormAnswer FakeDesktop::ShowForm(const FormRequest& form) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Recorded before the answer is picked, so forms that get the default are in the record too.
  mForms.push_back(form);
  if (mFormAnswers.empty()) return {};
  FormAnswer answer = mFormAnswers.front();
  mFormAnswers.pop_front();
  return answer;
}

void FakeDesktop::QueueFormAnswer(const FormAnswer& answer) {
  std::lock_guard<std::mutex> lock(mMutex);
  mFormAnswers.push_back(answer);
}

std::vector<FormRequest> FakeDesktop::Forms() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mForms;
}

bool FakeDesktop::SetClipboardText(const std::string& codePageBytes) {
  std::lock_guard<std::mutex> lock(mMutex);
  // A refused set leaves the old text in place: after a set of "a", a refused "b" and a return to
  // available, reads give "a" again.
  if (!mClipboardAvailable) return false;
  mClipboard = codePageBytes;
  return true;
}

std::optional<std::string> FakeDesktop::GetClipboardText() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mClipboardAvailable) return std::nullopt;
  return mClipboard;
}

CursorId FakeDesktop::CreateMonoCursor(const uint8_t andMask[128], const uint8_t xorMask[128], int hotX, int hotY) {
  std::lock_guard<std::mutex> lock(mMutex);
  MonoCursor cursor;
  std::copy(andMask, andMask + 128, cursor.andMask.begin());
  std::copy(xorMask, xorMask + 128, cursor.xorMask.begin());
  cursor.hotX = hotX;
  cursor.hotY = hotY;
  mCursors.push_back(cursor);
  // The id is the position counted from 1, so the first cursor gets 1 and 0 is never handed out.
  // Cursors are not removed, which keeps earlier ids valid.
  return static_cast<CursorId>(mCursors.size());
}

void FakeDesktop::SetSystemCursor(SysCursor cursor) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The 0 only fills the id field; readers tell the two kinds of entry apart by the custom flag.
  mCursorLog.push_back({false, cursor, 0});
}

void FakeDesktop::SetCustomCursor(CursorId cursor) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The id is logged without a check that such a cursor exists. Arrow is filler here.
  mCursorLog.push_back({true, SysCursor::Arrow, cursor});
}

bool FakeDesktop::OpenUrl(const std::string& url) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The address is recorded even when the scripted result is false.
  mUrls.push_back(url);
  return mOpenUrlResult;
}

bool FakeDesktop::AcquireSingleInstance(const std::string& name) {
  std::lock_guard<std::mutex> lock(gInstancesMutex);
  // emplace leaves an existing entry alone, so the first holder wins. If fake A holds "app", B
  // asking for it gets false, while A asking again gets true and no second entry in
  // mHeldInstances.
  auto [it, inserted] = Instances().emplace(name, this);
  if (!inserted) return it->second == this;
  mHeldInstances.push_back(name);
  return true;
}

void FakeDesktop::NotifyFirstInstance(const std::string& name) {
  std::lock_guard<std::mutex> lock(gInstancesMutex);
  auto it = Instances().find(name);
  // With no holder of the name there is nobody to tell, and the notice is dropped.
  if (it == Instances().end()) return;
  FakeDesktop* first = it->second;
  // The first copy hears of it on its own main thread, as over the socket.
  first->mTasks.Post([first]() {
    // The handler is looked up when the task runs, so one set after the notice was posted is still
    // used. It is copied under the lock and called after release, because a handler that calls
    // back into this desktop would otherwise lock the same non-recursive mutex twice.
    std::function<void()> handler;
    {
      std::lock_guard<std::mutex> lock(first->mMutex);
      handler = first->mNotifyHandler;
    }
    if (handler) handler();
  });
}

void FakeDesktop::SetInstanceNotifyHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(mMutex);
  mNotifyHandler = std::move(handler);
}

DesktopFacts FakeDesktop::Facts() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mFacts;
}

ProcessFacts FakeDesktop::Process() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mProcess;
}

std::string FakeDesktop::ProductVersion(const std::string& path) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The path must equal exePath exactly; other paths get an empty version. SetProcess therefore
  // also changes which path matches.
  return path == mProcess.exePath ? mProductVersion : std::string();
}

std::string FakeDesktop::OsVersionLine() { return "Linux 6.1.0-fake #1 SMP"; }

void FakeDesktop::DebugOutput(const std::string& text) {
  std::lock_guard<std::mutex> lock(mMutex);
  mDebug.push_back(text);
}

// --- script and record ----------------------------------------------------------------

void FakeDesktop::QueueAnswer(int answer) {
  std::lock_guard<std::mutex> lock(mMutex);
  mAnswers.push_back(answer);
}

void FakeDesktop::SetClipboardAvailable(bool available) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClipboardAvailable = available;
}

void FakeDesktop::SetOpenUrlResult(bool started) {
  std::lock_guard<std::mutex> lock(mMutex);
  mOpenUrlResult = started;
}

void FakeDesktop::SetFacts(const DesktopFacts& facts) {
  std::lock_guard<std::mutex> lock(mMutex);
  mFacts = facts;
}

void FakeDesktop::SetProcess(const ProcessFacts& process) {
  std::lock_guard<std::mutex> lock(mMutex);
  mProcess = process;
}

std::vector<FakeDesktop::MessageBoxCall> FakeDesktop::MessageBoxes() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mBoxes;
}

std::vector<FakeDesktop::CursorCall> FakeDesktop::CursorLog() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCursorLog;
}

void FakeDesktop::ClearCursorLog() {
  std::lock_guard<std::mutex> lock(mMutex);
  // Only the log is emptied; cursor images and their ids stay usable.
  mCursorLog.clear();
}

std::optional<FakeDesktop::MonoCursor> FakeDesktop::CursorImage(CursorId id) const {
  std::lock_guard<std::mutex> lock(mMutex);
  // Ids count from 1: with three cursors stored, id 3 reads index 2, while 0 and 4 give nullopt.
  if (id < 1 || static_cast<size_t>(id) > mCursors.size()) return std::nullopt;
  return mCursors[static_cast<size_t>(id) - 1];
}

std::vector<std::string> FakeDesktop::OpenedUrls() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mUrls;
}

std::vector<std::string> FakeDesktop::DebugLines() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mDebug;
}

std::string FakeDesktop::DebugText() const {
  std::lock_guard<std::mutex> lock(mMutex);
  std::string all;
  // Pieces are joined with no separator, so "a" followed by "b\n" reads "ab\n". Line breaks come
  // only from the callers' own text.
  for (const auto& line : mDebug) all += line;
  return all;
}

std::optional<std::string> FakeDesktop::ClipboardContents() const {
  std::lock_guard<std::mutex> lock(mMutex);
  // Ignores mClipboardAvailable, unlike GetClipboardText, so a test can look at the stored text
  // even while the program is refused it.
  return mClipboard;
}

}  // namespace platform
