// The desktop over SDL: message boxes, the single-instance lock and what the process asks of its system.
//
// Sections, in order:
//   message boxes; single instance; process facts; construction; message boxes; clipboard; cursors;
//   links; single instance; facts.
#include "platform/sdl/SdlDesktop.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

#include "platform/CodePage.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/ProcessSignals.h"

namespace platform {

namespace {

constexpr char kNotifyMessage[] = "Notify";
constexpr int kNotifyReadTimeoutMs = 200;  // a silent client must not hold the listener

// --- message boxes --------------------------------------------------------------------

int SafeAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::YesNo: return kAnswerNo;
    case MessageButtons::RetryCancel: return kAnswerCancel;  // never a retry loop without a user
    case MessageButtons::Ok: break;
  }
  return kAnswerOk;
}

Uint32 IconFlags(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case MessageIcon::Question:
    case MessageIcon::None: break;
  }
  return SDL_MESSAGEBOX_INFORMATION;
}

// The box is drawn by a child that SDL forks (or by a helper program it
// starts), and SDL waits for it without ever looking at signals. So that a
// request to end ends the box too, a watcher sends the children that appeared
// while the box was up the same signal; the wait then returns, and the caller
// goes on to end the program.

std::vector<pid_t> ChildProcesses() {
  std::vector<pid_t> children;
  const pid_t self = getpid();
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (struct dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    std::FILE* stat = std::fopen(path, "re");
    if (stat == nullptr) continue;
    char line[512];
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    // "pid (name) state ppid ...": the name may hold anything, so the fields
    // are read after its last parenthesis.
    const char* close = read ? std::strrchr(line, ')') : nullptr;
    char state = 0;
    long parent = 0;
    if (close != nullptr && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self) {
      children.push_back(static_cast<pid_t>(pid));
    }
  }
  closedir(proc);
  return children;
}

class BoxWatch {
 public:
  BoxWatch() : mBefore(ChildProcesses()) {
    if (pipe2(mDoneFds, O_CLOEXEC) != 0) return;
    // The box's child is forked as soon as this returns: the watcher must be
    // past its own start by then, or the child may inherit a lock the new
    // thread held in the allocator (a checked build's allocator has no fork
    // handlers) and hang in its first allocation, with the program waiting on it.
    std::promise<void> started;
    std::future<void> running = started.get_future();
    mThread = std::thread([this, &started] {
      started.set_value();
      Watch();
    });
    running.wait();
  }
  ~BoxWatch() {
    if (mThread.joinable()) {
      char done = 1;
      (void)!write(mDoneFds[1], &done, 1);
      mThread.join();
    }
    for (int fd : mDoneFds) {
      if (fd >= 0) close(fd);
    }
  }
  BoxWatch(const BoxWatch&) = delete;
  BoxWatch& operator=(const BoxWatch&) = delete;

 private:
  void Watch() {
    const int wake = TerminationWakeFd();
    pollfd fds[2] = {{mDoneFds[0], POLLIN, 0}, {wake, POLLIN, 0}};
    while (true) {
      if (poll(fds, wake >= 0 ? 2 : 1, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents != 0) return;
      if (fds[1].revents != 0) break;
    }
    for (pid_t child : ChildProcesses()) {
      if (std::find(mBefore.begin(), mBefore.end(), child) == mBefore.end()) kill(child, TerminationSignal());
    }
  }

  std::vector<pid_t> mBefore;
  int mDoneFds[2] = {-1, -1};
  std::thread mThread;
};

// SDL_ShowMessageBox, ended early by a request to end the program: false
// then, or when no box could be shown.
bool ShowSdlBox(const SDL_MessageBoxData& box, int* pressed) {
  if (TerminationRequested()) return false;
  // Without a display no box waits for a person, and the watcher thread would
  // only run beside the helper processes the library may start and fail.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x == nullptr || *x == 0) && (wayland == nullptr || *wayland == 0)) return SDL_ShowMessageBox(&box, pressed) == 0;
  BoxWatch watch;
  return SDL_ShowMessageBox(&box, pressed) == 0 && !TerminationRequested();
}

// --- single instance --------------------------------------------------------------------

bool MakeAddress(const std::string& socketName, sockaddr_un* address, socklen_t* length) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  // Abstract namespace: a leading NUL, then the name (not NUL-terminated).
  if (socketName.size() + 1 > sizeof address->sun_path) return false;
  std::memcpy(address->sun_path + 1, socketName.data(), socketName.size());
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketName.size());
  return true;
}

bool PeerIsThisUser(int fd) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == getuid();
}

int ConnectTo(const std::string& socketName) {
  sockaddr_un address;
  socklen_t length;
  if (!MakeAddress(socketName, &address, &length)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// --- process facts ------------------------------------------------------------------------

std::string ExePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

std::string CommandLine() {
  std::FILE* file = std::fopen("/proc/self/cmdline", "rbe");
  if (file == nullptr) return {};
  std::string raw;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) raw.append(chunk, n);
  std::fclose(file);
  std::vector<std::string> args;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    args.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  return JoinCommandLine(args);
}

// Pages only: no local files, no other programs' schemes, no control bytes.
bool IsWebAddress(const std::string& url) {
  std::string scheme;
  for (char c : url.substr(0, 8)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t prefix = scheme.starts_with("http://") ? 7 : scheme.starts_with("https://") ? 8 : 0;
  if (prefix == 0 || url.size() == prefix) return false;
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool ProgramOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string folders = path;
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    start = end + 1;
    if (folder.empty()) continue;
    std::string candidate = folder + "/" + program;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

void KeepEndSignalsFromSdl() {
  InstallProcessSignals();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& given : args) {
    // The reader has no escape for a quote, so quotes inside an argument are dropped.
    std::string arg;
    for (char c : given) {
      if (c != '"') arg += c;
    }
    if (!line.empty()) line += ' ';
    if (!arg.empty() && arg.find_first_of(" \t") == std::string::npos) {
      line += arg;
      continue;
    }
    // The reader takes an '=' inside quotes as text, so name=value keeps its '='
    // outside and quotes only the value.
    const size_t equals = arg.find('=');
    if (equals != std::string::npos && equals > 0 && arg.find_first_of(" \t") > equals) {
      line += arg.substr(0, equals + 1) + '"' + arg.substr(equals + 1) + '"';
    } else {
      line += '"' + arg + '"';
    }
  }
  return line;
}

// --- construction --------------------------------------------------------------------------

SdlDesktop::SdlDesktop(MainThreadTasks& tasks, std::string productVersion)
    : mTasks(tasks), mProductVersion(std::move(productVersion)) {}

SdlDesktop::~SdlDesktop() {
  StopListening();
  for (auto& [id, cursor] : mSystemCursors) SDL_FreeCursor(cursor);
  for (auto& custom : mCustomCursors) {
    if (custom.cursor != nullptr) SDL_FreeCursor(custom.cursor);
  }
  if (mVideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDesktop::EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  if (mVideoFailed) return false;
  KeepEndSignalsFromSdl();
  // Started on first use, not with the bundle: a run that never touches the
  // clipboard must not need a display.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    mVideoFailed = true;
    return false;
  }
  mVideoStarted = true;
  return true;
}

// --- message boxes ------------------------------------------------------------------------

int SdlDesktop::ShowMessageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                               MessageIcon icon) {
  std::string utf8Text = CodePageToUtf8(text);
  std::string utf8Caption = CodePageToUtf8(caption);
  SDL_MessageBoxButtonData data[2];
  int count = 1;
  switch (buttons) {
    case MessageButtons::Ok:
      data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerOk, "OK"};
      break;
    case MessageButtons::YesNo:
      data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerYes, "Yes"};
      data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerNo, "No"};
      count = 2;
      break;
    case MessageButtons::RetryCancel:
      data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerRetry, "Retry"};
      data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerCancel, "Cancel"};
      count = 2;
      break;
  }
  SDL_MessageBoxData box{};
  box.flags = IconFlags(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.title = utf8Caption.c_str();
  box.message = utf8Text.c_str();
  box.numbuttons = count;
  box.buttons = data;
  int pressed = -1;
  if (ShowSdlBox(box, &pressed) && pressed >= 0) return pressed;
  // No display to show it on (or the box was closed without a button).
  std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
  return SafeAnswer(buttons);
}

FormAnswer SdlDesktop::ShowForm(const FormRequest& form) {
  // The system's message box has no text field: the comment stays empty, and a
  // button that may not be pressed is left out.
  std::string text = CodePageToUtf8(form.headline);
  if (!form.body.empty()) text += "\n\n" + CodePageToUtf8(form.body);
  const std::string caption = CodePageToUtf8(form.caption);
  std::vector<std::string> labels;
  std::vector<SDL_MessageBoxButtonData> data;
  labels.reserve(form.buttons.size());
  for (size_t i = 0; i < form.buttons.size(); ++i) labels.push_back(CodePageToUtf8(form.buttons[i].label));
  for (size_t i = 0; i < form.buttons.size(); ++i) {
    if (form.buttons[i].enabled) data.push_back({0, static_cast<int>(i), labels[i].c_str()});
  }
  if (!data.empty()) data.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.title = caption.c_str();
  box.message = text.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int pressed = -1;
  FormAnswer answer;
  if (ShowSdlBox(box, &pressed)) {
    answer.button = pressed;
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
  return answer;
}

// --- clipboard ----------------------------------------------------------------------------

bool SdlDesktop::SetClipboardText(const std::string& codePageBytes) {
  if (!EnsureVideo()) return false;
  return SDL_SetClipboardText(CodePageToUtf8(codePageBytes).c_str()) == 0;
}

std::optional<std::string> SdlDesktop::GetClipboardText() {
  if (!EnsureVideo() || !SDL_HasClipboardText()) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return std::nullopt;
  std::string bytes = Utf8ToCodePage(text);
  SDL_free(text);
  return bytes;
}

// --- cursors ------------------------------------------------------------------------------

void SdlDesktop::ConvertCursorMasks(const uint8_t andMask[128], const uint8_t xorMask[128], uint8_t sdlData[128],
                                    uint8_t sdlMask[128]) {
  // Windows: AND 1 keeps the screen, XOR 1 flips it. SDL: mask 0 is transparent
  // (or inverted where data is 1), mask 1 shows black for data 1, white for 0.
  for (int i = 0; i < 128; ++i) {
    sdlMask[i] = static_cast<uint8_t>(~andMask[i]);
    sdlData[i] = static_cast<uint8_t>(~(andMask[i] ^ xorMask[i]));
  }
}

CursorId SdlDesktop::CreateMonoCursor(const uint8_t andMask[128], const uint8_t xorMask[128], int hotX, int hotY) {
  CustomCursor custom;
  ConvertCursorMasks(andMask, xorMask, custom.data.data(), custom.mask.data());
  custom.hotX = hotX;
  custom.hotY = hotY;
  mCustomCursors.push_back(custom);
  return static_cast<CursorId>(mCustomCursors.size());
}

void SdlDesktop::Show(SDL_Cursor* cursor) {
  // The application sets its cursor on every mouse move; setting the one
  // shown already would still send it to the window system each time.
  if (cursor != nullptr && SDL_GetCursor() == cursor && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE) return;
  if (cursor != nullptr) SDL_SetCursor(cursor);
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlDesktop::SetSystemCursor(SysCursor cursor) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (cursor == SysCursor::Hidden) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_Cursor*& sdlCursor = mSystemCursors[cursor];
  if (sdlCursor == nullptr) {
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (cursor) {
      case SysCursor::IBeam: id = SDL_SYSTEM_CURSOR_IBEAM; break;
      case SysCursor::Hand: id = SDL_SYSTEM_CURSOR_HAND; break;
      case SysCursor::SizeAll: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
      case SysCursor::SizeNESW: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
      case SysCursor::SizeNS: id = SDL_SYSTEM_CURSOR_SIZENS; break;
      case SysCursor::SizeNWSE: id = SDL_SYSTEM_CURSOR_SIZENWSE; break;
      case SysCursor::SizeWE: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
      case SysCursor::Wait: id = SDL_SYSTEM_CURSOR_WAIT; break;
      case SysCursor::Arrow:
      case SysCursor::Hidden: break;
    }
    sdlCursor = SDL_CreateSystemCursor(id);
  }
  Show(sdlCursor);
}

void SdlDesktop::SetCustomCursor(CursorId cursor) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (cursor < 1 || static_cast<size_t>(cursor) > mCustomCursors.size()) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  CustomCursor& custom = mCustomCursors[static_cast<size_t>(cursor) - 1];
  if (custom.cursor == nullptr) {
    custom.cursor = SDL_CreateCursor(custom.data.data(), custom.mask.data(), 32, 32, custom.hotX, custom.hotY);
  }
  Show(custom.cursor);
}

// --- links -----------------------------------------------------------------------------------

bool SdlDesktop::OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) return false;
  if (!ProgramOnPath("xdg-open")) return false;
  // The opener is started directly with the address as its one argument, never
  // through a shell, so no character of the address is ever read as a command.
  char program[] = "xdg-open";
  std::string address = url;
  char* arguments[] = {program, address.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, arguments, environ) != 0) return false;
  // It may stay as long as the browser it starts: reaped without waiting here.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  }).detach();
  return true;
}

// --- single instance ------------------------------------------------------------------------

std::string SdlDesktop::InstanceSocketName(const std::string& name) {
  // One copy per user and display: the same user may play on two seats.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  const char* display = wayland != nullptr && *wayland != 0 ? wayland : x11 != nullptr ? x11 : "";
  return name + "Mutex." + std::to_string(getuid()) + "." + display;
}

bool SdlDesktop::AcquireSingleInstance(const std::string& name) {
  std::string socketName = InstanceSocketName(name);
  if (mListenFd >= 0) return socketName == mInstanceName;
  sockaddr_un address;
  socklen_t length;
  if (!MakeAddress(socketName, &address, &length)) return true;  // cannot guard: run
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    int error = errno;
    close(fd);
    if (error != EADDRINUSE) return true;
    // Taken: by another copy of ours, or by someone squatting on the name, who
    // must not be able to keep the program from starting.
    int probe = ConnectTo(socketName);
    if (probe < 0) return true;
    bool sameUser = PeerIsThisUser(probe);
    close(probe);
    return !sameUser;
  }
  if (listen(fd, 4) != 0 || pipe2(mWakeFds, O_CLOEXEC) != 0) {
    close(fd);
    return true;
  }
  mListenFd = fd;
  mInstanceName = socketName;
  mListener = std::thread([this] { ListenLoop(); });
  return true;
}

void SdlDesktop::NotifyFirstInstance(const std::string& name) {
  int fd = ConnectTo(InstanceSocketName(name));
  if (fd < 0) return;
  if (PeerIsThisUser(fd)) (void)send(fd, kNotifyMessage, sizeof kNotifyMessage - 1, MSG_NOSIGNAL);
  close(fd);
}

void SdlDesktop::SetInstanceNotifyHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(mNotify->mutex);
  mNotify->handler = std::move(handler);
}

void SdlDesktop::ListenLoop() {
  while (true) {
    pollfd fds[2] = {{mListenFd, POLLIN, 0}, {mWakeFds[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;  // asked to stop
    if ((fds[0].revents & POLLIN) == 0) continue;
    int client = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    char message[sizeof kNotifyMessage] = {};
    bool notified = false;
    pollfd wait{client, POLLIN, 0};
    if (PeerIsThisUser(client) && poll(&wait, 1, kNotifyReadTimeoutMs) > 0) {
      ssize_t n = recv(client, message, sizeof message - 1, 0);
      notified = n == static_cast<ssize_t>(sizeof kNotifyMessage - 1) &&
                 std::memcmp(message, kNotifyMessage, sizeof kNotifyMessage - 1) == 0;
    }
    close(client);
    if (notified) {
      // The handler raises the window: SDL work, so it runs on the main thread.
      mTasks.Post([state = mNotify] {
        std::function<void()> handler;
        {
          std::lock_guard<std::mutex> lock(state->mutex);
          handler = state->handler;
        }
        if (handler) handler();
      });
    }
  }
}

void SdlDesktop::StopListening() {
  if (mListener.joinable()) {
    char wake = 1;
    (void)write(mWakeFds[1], &wake, 1);
    mListener.join();
  }
  for (int* fd : {&mListenFd, &mWakeFds[0], &mWakeFds[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

// --- facts ------------------------------------------------------------------------------------

DesktopFacts SdlDesktop::Facts() { return DesktopFacts{}; }

ProcessFacts SdlDesktop::Process() {
  return ProcessFacts{ExePath(), CommandLine(), static_cast<int>(getpid()), isatty(STDERR_FILENO) == 1};
}

std::string SdlDesktop::ProductVersion(const std::string& path) {
  std::string exe = ExePath();
  if (exe.empty() || path.empty()) return {};
  char* asked = realpath(ResolveWindowsPath(path).c_str(), nullptr);
  char* own = realpath(exe.c_str(), nullptr);
  bool same = asked != nullptr && own != nullptr && std::strcmp(asked, own) == 0;
  std::free(asked);
  std::free(own);
  return same ? mProductVersion : std::string();
}

std::string SdlDesktop::OsVersionLine() {
  struct utsname name {};
  if (uname(&name) != 0) return "Linux";
  return std::string(name.sysname) + " " + name.release + " " + name.version;
}

void SdlDesktop::DebugOutput(const std::string& text) { std::fputs(text.c_str(), stderr); }

}  // namespace platform
