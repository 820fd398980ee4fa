// The report handed from the faulted process to the crash-report process: a
// header line, then records "<name> <length>\n<bytes>\n", so that texts with any
// bytes (line ends included) go through unchanged.
#include <cstdio>
#include <cstdlib>

#include "app/CrashReporter.h"
#include "app/KilnAppBase.h"
#include "base/Common.h"
#include "files/FileUtils.h"
#include "platform/CrashHandler.h"

namespace Kiln {

namespace {

// ParseHandOff takes no text that starts otherwise. The number is part of the compared text, so
// changing it makes files of the old form unreadable.
constexpr const char* kHeader = "crash report hand-off 1\n";

// The title "Hello" becomes "title 5\nHello\n". The length counts bytes, so the value may hold
// line ends, but the name must hold no blank or line end: the reader ends it at the first blank.
void Record(std::string& out, const std::string& name, const std::string& value) {
  out += name + " " + std::to_string(value.size()) + "\n" + value + "\n";
}

}  // namespace

std::string CrashReporter::FormatHandOff(const HandOff& handOff) {
  std::string out = kHeader;
  Record(out, "host", handOff.host);
  Record(out, "title", handOff.title);
  Record(out, "text", handOff.text);
  Record(out, "product", handOff.product);
  Record(out, "version", handOff.version);
  Record(out, "upload", handOff.uploadFile);
  // A flag of its own, because the upload name alone does not tell whether there is a file to
  // send.
  Record(out, "hasupload", handOff.hasUploadFile ? "1" : "0");
  // The prefix keeps the application's own fields apart from the fixed records, even when one is
  // called "title".
  for (const auto& [name, value] : handOff.fields) Record(out, "field." + name, value);
  return out;
}

bool CrashReporter::SaveHandOff(const std::string& path, const HandOff& handOff) {
  const std::string out = FormatHandOff(handOff);
  // Made new ("x": never a name that is already there, so never through a
  // planted link), written whole, then renamed into place: the report process
  // reads either nothing or all of it.
  const std::string temp = path + ".new";
  // The exclusive open below fails when the name exists, so a file left by an interrupted save has
  // to go first.
  DeleteDiskFile(temp);
  std::FILE* file = OpenDiskFile(temp, "wbx");
  if (file == nullptr) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // The close comes first in the condition, so it happens in each case; it also writes out
  // buffered data, and its failure counts like a short write. The rename runs only when all bytes
  // are written.
  if (std::fclose(file) != 0 || !written || !RenameDiskFile(temp, path)) {
    DeleteDiskFile(temp);
    return false;
  }
  return true;
}

bool CrashReporter::LoadHandOff(const std::string& path, HandOff* handOff, std::string* error) {
  std::string text;
  if (!ReadCappedFile(path, static_cast<size_t>(kMaxHandOffBytes), &text)) {
    *error = path + ": cannot be read";
    return false;
  }
  // ReadCappedFile stops soon after passing the cap, so a longer text here means that the file is
  // too large.
  if (text.size() > static_cast<size_t>(kMaxHandOffBytes)) {
    *error = path + ": too large";
    return false;
  }
  return ParseHandOff(text, path, handOff, error);
}

// Records may come in any order. A later one with the same name wins, and a missing one leaves its
// member as the caller had it. After a failure the records read so far stay in handOff.
bool CrashReporter::ParseHandOff(const std::string& text, const std::string& path, HandOff* handOff,
                                 std::string* error) {
  if (text.compare(0, std::string(kHeader).size(), kHeader) != 0) {
    *error = path + ":1: not a crash report hand-off";
    return false;
  }
  size_t at = std::string(kHeader).size();
  int line = 2;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const size_t blank = text.find(' ', at);
    // The blank must lie in the record's first line; one found after the line end belongs to the
    // value or to a later record.
    if (end == std::string::npos || blank == std::string::npos || blank > end) {
      *error = path + ":" + std::to_string(line) + ": a record needs a name and a length";
      return false;
    }
    const std::string name = text.substr(at, blank - at);
    const std::string digits = text.substr(blank + 1, end - blank - 1);
    char* stop = nullptr;
    const unsigned long long length = std::strtoull(digits.c_str(), &stop, 10);
    // The length is compared with what is left before it is added to a position, so a huge number
    // cannot wrap round. The last two tests require the line end that closes the value.
    if (digits.empty() || *stop != '\0' || length > text.size() - end - 1 || end + 1 + length >= text.size() ||
        text[end + 1 + length] != '\n') {
      *error = path + ":" + std::to_string(line) + ": the record \"" + name + "\" is cut short or has a bad length";
      return false;
    }
    const std::string value = text.substr(end + 1, length);
    // Error messages give real line numbers: the line ends inside the value count, and two more
    // for the record's first line and its closing line end.
    for (char c : value) line += c == '\n';
    line += 2;
    // For "title 5\nHello\n" at position 0 the line end is at 7, the value fills 8 to 12, and the
    // next record starts at 7 + 2 + 5 = 14.
    at = end + 2 + length;
    if (name == "host")
      handOff->host = value;
    else if (name == "title")
      handOff->title = value;
    else if (name == "text")
      handOff->text = value;
    else if (name == "product")
      handOff->product = value;
    else if (name == "version")
      handOff->version = value;
    else if (name == "upload")
      handOff->uploadFile = value;
    else if (name == "hasupload")
      handOff->hasUploadFile = value == "1";
    else if (name.compare(0, 6, "field.") == 0)
      handOff->fields[name.substr(6)] = value;
    // Records of a later version are passed over.
  }
  return true;
}

// False means that this way did not work, and HandleException then shows the dialog in this
// process. The player's words are not handed over, since they are typed in the new process.
bool CrashReporter::RunReportProcess(const std::string& text, const std::string& title) {
  HandOff handOff;
  handOff.host = gSubmitHost;
  handOff.title = title;
  handOff.text = text;
  handOff.uploadFile = gUploadFileName;
  handOff.hasUploadFile = gHasUploadFile;
  // A fault may come when there is no application; product, version and fields then stay empty.
  if (KilnAppBase* app = CurrentApp()) {
    handOff.product = app->mProductName;
    handOff.version = app->mProductVersion;
    app->GetCrashReportFields(handOff.fields);
  }
  const std::string program = platform::ProgramPath();
  if (program.empty() || !SaveHandOff(kHandOffFile, handOff)) return false;
  const bool ran = platform::RunProgramAndWait(program, {std::string("-crashreport=") + kHandOffFile});
  // The new process has ended by now, so the file is removed whether the run succeeded or not.
  DeleteDiskFile(kHandOffFile);
  return ran;
}

}  // namespace Kiln
