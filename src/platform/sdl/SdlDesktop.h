#pragma once
// The real desktop: SDL2 for boxes, clipboard and cursors; POSIX for the rest.
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Desktop.h"
#include "platform/Threads.h"

struct SDL_Cursor;

namespace platform {

// Program arguments as one command line that the application's reader splits
// back into the same name=value parameters: blanks are protected by quotes.
std::string JoinCommandLine(const std::vector<std::string>& args);

// Takes SIGTERM, SIGINT and SIGHUP for the program (SDL would turn them into a
// quit event that nothing hears while a box is up). Called before SDL starts.
void KeepEndSignalsFromSdl();

class SdlDesktop : public Desktop {
 public:
  // productVersion is reported for the program's own file. Nothing of SDL is
  // started here: the video subsystem comes up when the clipboard first needs it.
  SdlDesktop(MainThreadTasks& tasks, std::string productVersion);
  ~SdlDesktop() override;
  SdlDesktop(const SdlDesktop&) = delete;
  SdlDesktop& operator=(const SdlDesktop&) = delete;

  // Without a display the box is written to stderr and answered with its safe
  // choice: Ok, No or Cancel.
  FormAnswer ShowForm(const FormRequest& form) override;
  int ShowMessageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                     MessageIcon icon) override;
  bool SetClipboardText(const std::string& codePageBytes) override;
  std::optional<std::string> GetClipboardText() override;
  // Cursors take effect once a window has brought up SDL's video subsystem.
  CursorId CreateMonoCursor(const uint8_t andMask[128], const uint8_t xorMask[128], int hotX, int hotY) override;
  void SetSystemCursor(SysCursor cursor) override;
  void SetCustomCursor(CursorId cursor) override;  // 0 hides the cursor
  bool OpenUrl(const std::string& url) override;
  // The guard is an abstract Unix socket "<name>Mutex.<uid>": it vanishes with the
  // process, and copies run by other users neither block nor hear each other.
  bool AcquireSingleInstance(const std::string& name) override;
  void NotifyFirstInstance(const std::string& name) override;
  void SetInstanceNotifyHandler(std::function<void()> handler) override;
  DesktopFacts Facts() override;
  ProcessFacts Process() override;
  std::string ProductVersion(const std::string& path) override;
  std::string OsVersionLine() override;
  void DebugOutput(const std::string& text) override;

  // A one-bit cursor's Windows AND/XOR masks as SDL's data/mask pair (both 32 x 32,
  // 4 bytes a row): transparent, black, white and inverted pixels keep their looks.
  static void ConvertCursorMasks(const uint8_t andMask[128], const uint8_t xorMask[128], uint8_t sdlData[128],
                                 uint8_t sdlMask[128]);
  // The socket name for a program name, without the leading NUL.
  static std::string InstanceSocketName(const std::string& name);

 private:
  struct NotifyState {
    std::mutex mutex;
    std::function<void()> handler;
  };
  struct CustomCursor {
    std::array<uint8_t, 128> data{}, mask{};
    int hotX = 0, hotY = 0;
    SDL_Cursor* cursor = nullptr;
  };

  bool EnsureVideo();
  // Shows cursor (null: the one set), unless it is shown already.
  void Show(SDL_Cursor* cursor);
  void ListenLoop();
  void StopListening();

  MainThreadTasks& mTasks;
  const std::string mProductVersion;
  bool mVideoStarted = false;
  bool mVideoFailed = false;
  std::map<SysCursor, SDL_Cursor*> mSystemCursors;
  std::vector<CustomCursor> mCustomCursors;

  std::shared_ptr<NotifyState> mNotify = std::make_shared<NotifyState>();
  std::string mInstanceName;
  int mListenFd = -1;
  int mWakeFds[2] = {-1, -1};
  std::thread mListener;
};

}  // namespace platform
