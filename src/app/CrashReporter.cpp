/*
 * Turns a fault reported by the platform's crash handler into a text report, saves it and offers
 * to send it. HandleException fixes the order: build the report, name its addresses from the
 * program's map file, write "crash.txt", close the demo, then hand over to a report process or
 * show the dialog here. The static members carry the report, the player's words and the upload
 * file from these steps to BuildRequest. Much of the code works without an application or a
 * desktop, because a fault can come before either exists.
 */
#include "app/CrashReporter.h"
#include "files/FileUtils.h"

#include <cstdio>
#include <map>

#include "app/DemoStream.h"
#include "app/HTTPTransfer.h"
#include "app/KilnAppBase.h"
#include "base/Buffer.h"
#include "base/Common.h"
#include "platform/Platform.h"

namespace Kiln {

std::string CrashReporter::gSubmitHost;
std::u16string CrashReporter::gErrorMessage = u"An unexpected error has occured!";
std::u16string CrashReporter::gSubmitMessage =
    u"Please help out by providing as much information as you can about this crash.";
std::u16string CrashReporter::gSubmitErrorMessage = u"Failed to connect to server.";
std::string CrashReporter::gErrorTitle;
std::string CrashReporter::gErrorText;
std::string CrashReporter::gUserText;
// Has a meaning only while gHasUploadFile is true; CloseDemo sets both.
std::string CrashReporter::gUploadFileName;
bool CrashReporter::gHasUploadFile = false;
// Set to false when a report is taken up and to true when the user is finished; the loop in
// UploadWithProgress runs until then.
bool CrashReporter::gDone = false;
// When empty, AddMapSymbols looks for the map file near the program.
std::string CrashReporter::gMapFileName;
// When set, the dialog of this process is the fallback, used if the report process could not be
// run.
bool CrashReporter::gReportInNewProcess = false;

namespace {

struct ExceptionEntry {
  uint32_t code;
  const char* name;
};

// Searched from the top until the entry with the null name, so new entries go before that one.
const ExceptionEntry kExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
    {0xFFFFFFFF, nullptr},
};

using u64 = unsigned long long;

// Takes both kinds of separator: "lib/a.so" and "lib\a.so" both give "a.so".
std::string FileTitle(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Null before the platform is current as well as on a platform without a desktop, so callers need
// just one test.
platform::Desktop* CurrentDesktop() { return platform::HasCurrent() ? platform::Current().desktop.get() : nullptr; }

// Section and offset of an address: each module counts as one section, so the
// offset is from the module's start; section 0 and the address itself when it
// lies in no module.
struct LogicalAddress {
  bool found = false;
  platform::CodeLocation location;
  unsigned section = 0;
  u64 offset = 0;
};

LogicalAddress Locate(uintptr_t address) {
  LogicalAddress result;
  result.found = platform::LocateCode(address, &result.location);
  // Section 1 is the program's code, the one its map file describes; a shared
  // library's offsets must never be looked up in it, so they count as section 2.
  result.section = !result.found ? 0 : result.location.inProgram ? 1 : 2;
  // An address of 0x401234 in a module loaded at 0x400000 gives offset 0x1234, which stays the
  // same wherever the module is loaded.
  result.offset = result.found ? address - result.location.moduleBase : address;
  return result;
}

// One line per frame. The "SSSS:OOOOOOOO" part is what RewriteWithMap searches for later, so its
// digit counts must fit that function.
std::string StackText(const std::vector<uintptr_t>& stack) {
  std::string text;
  for (size_t i = 0; i < stack.size(); ++i) {
    const uintptr_t pc = stack[i];
    LogicalAddress at = Locate(pc);
    // Below the first frame the addresses are return addresses, just past their
    // calls: one byte back lies in the call itself, whose source line is the one
    // worth reading.
    if (i > 0 && at.found && at.location.inProgram && at.offset > 0) --at.offset;
    const std::string module = at.found ? FileTitle(at.location.modulePath) : std::string("?");
    // Frames in the program stay section:offset: its map file names them with
    // their source lines, static functions included.
    if (at.found && !at.location.inProgram && !at.location.symbol.empty()) {
      text += StrFormat("%016llX %s+%llX [%s]\r\n", static_cast<u64>(pc), at.location.symbol.c_str(),
                        static_cast<u64>(pc - at.location.symbolAddress), module.c_str());
    } else {
      text += StrFormat("%016llX %04X:%08llX %s\r\n", static_cast<u64>(pc), at.section, at.offset, module.c_str());
    }
  }
  return text;
}

// Each label has a letter that is no hex digit within four characters before its colon.
// RewriteWithMap therefore does not take a register value for a code address, and new labels must
// keep to this.
std::string RegisterText(const platform::CrashRegisters& r) {
  if (!r.valid) return "Registers not available\r\n";
  std::string text;
  text +=
      StrFormat("RAX:%016llX RBX:%016llX RCX:%016llX RDX:%016llX\r\n", (u64)r.rax, (u64)r.rbx, (u64)r.rcx, (u64)r.rdx);
  text += StrFormat("RSI:%016llX RDI:%016llX R8:%016llX R9:%016llX\r\n", (u64)r.rsi, (u64)r.rdi, (u64)r.r8, (u64)r.r9);
  text +=
      StrFormat("R10:%016llX R11:%016llX R12:%016llX R13:%016llX\r\n", (u64)r.r10, (u64)r.r11, (u64)r.r12, (u64)r.r13);
  text += StrFormat("R14:%016llX R15:%016llX\r\n", (u64)r.r14, (u64)r.r15);
  text += StrFormat("RIP:%016llX RSP:%016llX  RBP:%016llX\r\n", (u64)r.rip, (u64)r.rsp, (u64)r.rbp);
  text += StrFormat("CS:%04X GS:%04X FS:%04X\r\n", r.cs, r.gs, r.fs);
  text += StrFormat("Flags:%08X\r\n", static_cast<unsigned>(r.flags));
  return text;
}

// The application's window goes first, so it is out of the way before a dialog opens.
void OnCrash(const platform::CrashInfo& info) {
  if (KilnAppBase* app = CurrentApp()) app->HideWindow();
  CrashReporter::HandleException(info);
}

// One text field of a multipart form. The empty line ends the part's headers, and the line end
// after the value belongs to the next boundary.
std::string FormPart(const std::string& name, const std::string& value) {
  return std::string("--") + CrashReporter::kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
         "\"\r\n\r\n" + value + "\r\n";
}

}  // namespace

// ---- installing ----------------------------------------------------------------------------------

void CrashReporter::Install() { platform::InstallCrashHandler(&OnCrash); }

void CrashReporter::Uninstall() { platform::UninstallCrashHandler(); }

// ---- the report ----------------------------------------------------------------------------------

const char* CrashReporter::ExceptionName(uint32_t code) {
  // Null for a code that is not listed; BuildReport then writes "Unknown exception" with the bare
  // number.
  for (const ExceptionEntry* entry = kExceptionNames; entry->code != 0xFFFFFFFF; ++entry) {
    if (entry->code == code) return entry->name;
  }
  return nullptr;
}

// Also gives the short title, which holds the same logical address as the report. Map symbols are
// not in the text yet.
std::string CrashReporter::BuildReport(const platform::CrashInfo& info, std::string* title) {
  std::string report;
  const char* name = ExceptionName(info.code);
  if (name != nullptr) {
    report = StrFormat("Exception: %s (code 0x%x) at address %08llX in thread %llX\r\n", name, info.code,
                       static_cast<u64>(info.address), static_cast<u64>(info.threadId));
  } else {
    report = StrFormat("Unknown exception: (code 0x%x) at address %08llX in thread %llX\r\n", info.code,
                       static_cast<u64>(info.address), static_cast<u64>(info.threadId));
  }
  const LogicalAddress at = Locate(info.address);
  report += "Module: " + (at.found ? FileTitle(at.location.modulePath) : std::string("(none)")) + "\r\n";
  report += StrFormat("Logical Address: %04X:%08llX\r\n", at.section, at.offset);
  report += "\r\n";
  *title = StrFormat("Exception at %04X:%08llX", at.section, at.offset);

  // Without a stack walk the fault address stands in as the only frame, so the report still names
  // one place in the code.
  report += StackText(info.stack.empty() ? std::vector<uintptr_t>{info.address} : info.stack);
  report += "\r\n";
  report += RegisterText(info.registers);
  report += "\r\n";
  if (platform::Desktop* desktop = CurrentDesktop()) report += "OS Ver: " + desktop->OsVersionLine() + "\r\n";

  if (KilnAppBase* app = CurrentApp()) {
    const std::string appText = app->GetCrashReportText();
    if (!appText.empty()) report += "\r\n" + appText;
    // This copy is made before AddMapSymbols runs, so the clipboard holds the addresses as section
    // and offset.
    app->CopyToClipboard(report);
  }
  return report;
}

std::string KilnAppBase::GetCrashReportText() {
  const uint32_t seconds = (mPlatform.clock->NowMs() - mTimeLoaded) / 1000;
  // Hours, minutes and seconds since loading: 3725 s gives 01:02:05.
  const std::string time = StrFormat("%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                                     static_cast<int>((seconds / 60) % 60), static_cast<int>(seconds % 60));
  return "Product: " + mProductName + "\r\nVersion: " + mProductVersion + "\r\nTime Loaded: " + time +
         "\r\nFullscreen: " + (mIsWindowed ? "No" : "Yes") +
         StrFormat("\r\nPrimary ThreadId: %llX\r\n", static_cast<u64>(mPrimaryThreadSystemId));
}

void CrashReporter::WriteReportFile(const std::string& report) {
  const std::string text = report + "\n";
  // A fault before the platform is current (while it is being made) has no file
  // system to go through; the plain name then means the working folder too.
  std::FILE* file = platform::HasCurrent() ? OpenDiskFile("crash.txt", "wb") : std::fopen("crash.txt", "wb");
  if (file == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

// Finishes a recording that was running and chooses the file to upload. Without an application the
// upload members stay as they are.
void CrashReporter::CloseDemo() {
  KilnAppBase* app = CurrentApp();
  if (app == nullptr) return;
  DemoSession& demo = app->Demo();
  if (demo.mRecordingDemo) {
    // The closing entry has to be in the stream before WriteDemoFile puts it on disk.
    demo.Long(DEMO_FILLER);
    app->WriteDemoFile();
    gUploadFileName = demo.mDemoFileName;
  }
  gHasUploadFile = demo.mRecordingDemo;
  const std::string extra = app->GetExtraInfoText();
  if (!extra.empty()) {
    // Only one file can be sent, and the application's extra file takes the demo's place.
    gUploadFileName = extra;
    gHasUploadFile = true;
  }
  demo.Leave();
}

// The report is on disk before the demo is closed or a window opens, so it survives if one of
// those steps fails too.
void CrashReporter::HandleException(const platform::CrashInfo& info) {
  std::string title;
  std::string report = BuildReport(info, &title);
  AddMapSymbols(report);
  WriteReportFile(report);
  CloseDemo();
  if (gReportInNewProcess && RunReportProcess(report, title)) return;
  ShowErrorWindow(report, title);
}

// ---- map-file symbols ---------------------------------------------------------------------------

bool CrashReporter::ParseHex(const std::string& text, unsigned* out) {
  if (text.empty()) return false;
  unsigned value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return false;
    }
    value = value * 16 + digit;
  }
  *out = value;
  return true;
}

namespace {

bool ParseKey(const std::string& line, size_t at, CrashReporter::MapKey* key) {
  // A key is 4 + 1 + 8 = 13 characters, as in "0001:00001234"; the length is tested before the
  // colon is looked at.
  if (line.size() < at + 13 || line[at + 4] != ':') return false;
  return CrashReporter::ParseHex(line.substr(at, 4), &key->first) &&
         CrashReporter::ParseHex(line.substr(at + 5, 8), &key->second);
}

// " SSSS:OOOOOOOO" then blanks to index 20, the name from 21 to the next blank.
void ReadSymbolLine(const std::string& line, CrashReporter::MapTables* tables) {
  CrashReporter::MapKey key;
  // The caller has made sure of more than 22 characters, so index 20 exists.
  if (line[20] != ' ' || !ParseKey(line, 1, &key)) return;
  const size_t end = line.find(' ', 21);
  if (end == std::string::npos || end == 21) return;
  // When several symbols share an address, the last one in the file stays.
  tables->symbols[key] = line.substr(21, end - 21);
}

void ReadLineRow(const std::string& line, const std::string& source, CrashReporter::MapTables* tables) {
  for (size_t entry = 0; entry < 80; entry += 20) {
    CrashReporter::MapKey key;
    // A column without a key, for instance a blank one, is skipped and the others still count.
    if (line[entry + 11] != ':' || !ParseKey(line, entry + 7, &key)) continue;
    tables->lines[key] = {source, std::atoi(line.substr(entry, 6).c_str())};
  }
}

// Takes the source path from the brackets: "Line numbers for a.obj(src/a.cpp)" gives "src/a.cpp".
// The last closing bracket is used, so a path with brackets of its own stays whole.
std::string SourceOfHeader(const std::string& line) {
  const size_t open = line.find('(');
  if (open == std::string::npos) return std::string();
  const size_t close = line.rfind(')');
  return close == std::string::npos || close < open ? line.substr(open + 1) : line.substr(open + 1, close - open - 1);
}

// The entry with the greatest key not above the address, in the address's section.
template <typename Map>
const typename Map::value_type* Covering(const Map& map, const CrashReporter::MapKey& at) {
  // With keys at 1:0x100 and 1:0x200, address 1:0x1F0 finds the first. Address 2:0x50 steps back
  // to 1:0x200, but the section differs and the result is null.
  auto it = map.upper_bound(at);
  if (it == map.begin()) return nullptr;
  --it;
  return it->first.first == at.first ? &*it : nullptr;
}

}  // namespace

// One pass over the text. The source of the last "Line numbers" header holds for all rows below
// it, so the order of the lines matters; rows before a header with a source are skipped.
CrashReporter::MapTables CrashReporter::ReadMapText(const std::string& text) {
  MapTables tables;
  std::string source;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a line end.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > static_cast<size_t>(kMaxMapLine)) continue;  // no linker writes these
    // The length is tested first, so the colon's index and those ReadSymbolLine reads are inside
    // the line.
    if (line.size() > 22 && line[5] == ':') {
      ReadSymbolLine(line, &tables);
    } else if (line.compare(0, 12, "Line numbers") == 0) {
      source = SourceOfHeader(line);
    } else if (!source.empty() && line.size() == 80) {
      ReadLineRow(line, source, &tables);
    }
  }
  return tables;
}

// Replaces each "SSSS:OOOOOOOO" that lies at or after a known symbol of its section. The report is
// searched by its colons, and text that is not such an address stays as it is.
void CrashReporter::RewriteWithMap(std::string& report, const MapTables& tables) {
  // Starting at index 4 leaves room for the four digits before the colon.
  for (size_t k = report.find(':', 4); k != std::string::npos; k = report.find(':', k + 1)) {
    MapKey at;
    if (k + 9 > report.size() || !ParseHex(report.substr(k - 4, 4), &at.first) ||
        !ParseHex(report.substr(k + 1, 8), &at.second)) {
      continue;
    }
    const auto* symbol = Covering(tables.symbols, at);
    if (symbol == nullptr) continue;
    std::string text = platform::DemangleSymbol(symbol->second);
    // Cannot go below zero, because Covering returns a key not above the address.
    const unsigned displacement = at.second - symbol->first.second;
    if (displacement != 0) text += StrFormat("+0x%X", displacement);
    // A line entry before the function's start belongs to some other code (a
    // library built without line tables, say): naming it would mislead.
    const auto* line = Covering(tables.lines, at);
    if (line != nullptr && line->first.second >= symbol->first.second) {
      text += StrFormat("\r\n    %s line %d +0x%X", line->second.first.c_str(), line->second.second,
                        at.second - line->first.second);
    }
    report.replace(k - 4, 13, text);
  }
}

// For "bin/game" it tries "bin/game.map", then "bin/../lib/game/game.map", and returns the first
// that opens, or an empty path.
std::string CrashReporter::FindMapFile(const std::string& programPath) {
  const size_t slash = programPath.find_last_of('/');
  const std::string folder = programPath.substr(0, slash == std::string::npos ? 0 : slash + 1);
  const std::string name = programPath.substr(folder.size());
  for (const std::string& path : {programPath + ".map", folder + "../lib/" + name + "/" + name + ".map"}) {
    if (std::FILE* file = OpenDiskFile(path, "rb")) {
      std::fclose(file);
      return path;
    }
  }
  return {};
}

void CrashReporter::AddMapSymbols(std::string& report) {
  const std::string path = gMapFileName.empty() ? FindMapFile(platform::ProgramPath()) : gMapFileName;
  std::string text;
  // Without a readable map file the report keeps its plain addresses.
  if (path.empty() || !ReadCappedFile(path, static_cast<size_t>(kMaxMapFileBytes), &text)) return;
  RewriteWithMap(report, ReadMapText(text));
}

// Appends to text in chunks and stops once it is longer than the cap, so it can pass the cap by up
// to one chunk. False means only that the file could not be opened.
bool CrashReporter::ReadCappedFile(const std::string& path, size_t cap, std::string* text) {
  std::FILE* file = OpenDiskFile(path, "rb");
  if (file == nullptr) return false;
  char chunk[65536];
  size_t got;
  while (text->size() <= cap && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text->append(chunk, got);
  std::fclose(file);
  return true;
}

// ---- the crash dialog ----------------------------------------------------------------------------

void CrashReporter::ShowErrorWindow(const std::string& text, const std::string& title) {
  gErrorTitle = title;
  gErrorText = text;
  gDone = false;
  platform::Desktop* desktop = CurrentDesktop();
  if (desktop == nullptr) {
    // Nowhere to show it: the report is in "crash.txt" and goes to the terminal.
    std::fprintf(stderr, "Fatal Error!\n%s\n", text.c_str());
    return;
  }
  desktop->SetSystemCursor(platform::SysCursor::Arrow);
  platform::FormRequest form;
  form.caption = "Fatal Error!";
  form.headline = WideToString(gErrorMessage);
  form.body = text;
  const bool canSend = !gSubmitHost.empty();
  if (canSend) form.buttons.push_back({"Send Report", CurrentApp() != nullptr});
  form.buttons.push_back({"Close Now", true});
  const platform::FormAnswer answer = desktop->ShowForm(form);
  // Button 0 is "Send Report" only when there is a host; otherwise "Close Now" has that number,
  // hence the test of canSend.
  if (canSend && answer.button == 0 && CurrentApp() != nullptr) ShowCommentWindow();
  gDone = true;
}

void CrashReporter::ShowCommentWindow() {
  platform::Desktop* desktop = CurrentDesktop();
  if (desktop == nullptr) return;
  platform::FormRequest form;
  form.caption = "Error Details";
  form.headline = WideToString(gSubmitMessage);
  form.commentField = true;
  form.buttons.push_back({"Continue", CurrentApp() != nullptr});
  form.buttons.push_back({"Abort", true});
  const platform::FormAnswer answer = desktop->ShowForm(form);
  // Anything but "Continue" ends here without an upload, and the caller then sets gDone.
  if (answer.button != 0 || CurrentApp() == nullptr) return;
  gUserText = answer.comment.substr(0, kMaxUserText);
  UploadWithProgress();
}

// ---- sending -------------------------------------------------------------------------------------

std::string CrashReporter::BuildRequest() {
  KilnAppBase* app = CurrentApp();
  std::map<std::string, std::string> fields;
  if (app != nullptr) app->GetCrashReportFields(fields);
  std::string body;
  for (const auto& [name, value] : fields) body += FormPart(name, value);
  body += FormPart("prod", app ? app->mProductName : std::string());
  body += FormPart("version", app ? app->mProductVersion : std::string());
  body += FormPart("usertext", gUserText);
  body += FormPart("errortitle", gErrorTitle);
  body += FormPart("errortext", gErrorText);
  if (gHasUploadFile) {
    Buffer file;
    // If the buffer comes back empty, the file part is still sent, with no content.
    if (app != nullptr) app->ReadBufferFromFile(gUploadFileName, &file);
    body += std::string("--") + kBoundary +
            "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"tessel.dmo\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n";
    if (file.GetDataLen() > 0) body.append(reinterpret_cast<const char*>(file.GetData()), file.GetDataLen());
    body += "\r\n";
  }
  // The two hyphens after the boundary mark the end of the form.
  body += std::string("--") + kBoundary + "--\r\n";
  return std::string("POST ") + kReportScript + " HTTP/1.1\r\n" +
         "Content-Type: multipart/form-data; boundary=" + kBoundary +
         "\r\nUser-Agent: Mozilla/4.0 (compatible; tessel)\r\n" + "Host: " + gSubmitHost + "\r\n" +
         StrFormat("Content-Length: %d\r\n", static_cast<int>(body.size())) + "Connection: close\r\n" + "\r\n" + body;
}

void CrashReporter::UploadWithProgress() {
  // Without a window of our own there is no Abort button: an upload that has not
  // ended after this long counts as failed.
  constexpr int kPollMs = 20;
  constexpr int kMaxPolls = 60000 / kPollMs;
  platform::Desktop* desktop = CurrentDesktop();
  while (!gDone) {
    // The request is built anew for each try from the same statics, so a retry sends the same
    // report.
    gHTTPTransfer.PostRawRequest(gSubmitHost, BuildRequest());
    int result = gHTTPTransfer.QueryResult();
    // At most 60000 / 20 = 3000 waits of 20 ms. A transfer still running after that leaves the
    // loop and is treated like a failed one.
    for (int polls = 0; result == HTTPTransfer::RESULT_NOT_COMPLETED && polls < kMaxPolls; ++polls) {
      gHTTPTransfer.WaitForEnd(kPollMs);
      result = gHTTPTransfer.QueryResult();
    }
    if (result == HTTPTransfer::RESULT_DONE) {
      gDone = true;
      break;
    }
    // Puts the old transfer away before the question, so that a retry does not meet its result.
    gHTTPTransfer.ClearState();
    const int answer =
        desktop ? desktop->ShowMessageBox(WideToString(gSubmitErrorMessage), "Connection Failed",
                                          platform::MessageButtons::RetryCancel, platform::MessageIcon::Error)
                : static_cast<int>(platform::kAnswerCancel);
    // Any answer but Retry ends the loop; without a desktop the answer is Cancel, so it cannot go
    // on for ever.
    if (answer != platform::kAnswerRetry) gDone = true;
  }
}

}  // namespace Kiln
