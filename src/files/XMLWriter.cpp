#include "files/XMLWriter.h"
#include "files/FileUtils.h"

#include <cstdint>
#include <cstdio>

#include "base/Common.h"

namespace Kiln {

namespace {

// A name the parser would read back as something else (markup, white space, an
// entity, a path separator or a self-closing mark) cannot be written at all.
bool IsWritableName(const std::string& name) {
  if (name.empty() || name[0] == '?' || name.compare(0, 3, "!--") == 0) return false;
  for (unsigned char c : name) {
    if (c < 33 || c == '<' || c == '>' || c == '"' || c == '=' || c == '/' || c == '&') return false;
  }
  return true;
}

// The longest name of one folder entry on the systems the game runs on.
constexpr size_t kMaxNameBytes = 255;
constexpr char kTempSuffix[] = ".tmp";

}  // namespace

// The file's own name with ".tmp" after it; when that would be longer than a
// folder entry may be, the end of the name gives way to a digest of the whole
// path, so the temporary file can always be made where the file goes.
std::string XMLWriter::TempFileName() const {
  const size_t separator = mFileName.find_last_of("\\/");
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const size_t suffix = sizeof kTempSuffix - 1;
  if (mFileName.size() - nameStart + suffix <= kMaxNameBytes) return mFileName + kTempSuffix;
  char hex[18];
  std::snprintf(hex, sizeof hex, "~%016llx", static_cast<unsigned long long>(TextDigest(mFileName)));
  return mFileName.substr(0, nameStart + kMaxNameBytes - suffix - (sizeof hex - 1)) + hex + kTempSuffix;
}

std::string XMLEncodeString(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  char previous = 0;
  for (char c : text) {
    switch (c) {
      case ' ': out += previous == ' ' ? "&nbsp;" : " "; break;
      case '\n': out += "&cr;"; break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out.push_back(c); break;
    }
    previous = c;
  }
  return out;
}

XMLWriter::XMLWriter() = default;

XMLWriter::~XMLWriter() {
  // A save that was never closed is not complete: the old file stays.
  DiscardFile();
}

void XMLWriter::Fail(const std::string& text) {
  mHasFailed = true;
  mErrorText = text;
}

void XMLWriter::Write(const std::string& text) {
  // fwrite, not a format: values may hold any byte, NUL included.
  if (mFile) std::fwrite(text.data(), 1, text.size(), mFile);
}

void XMLWriter::WriteTabs(size_t count) { Write(std::string(count, '\t')); }

void XMLWriter::WriteWarnings() {
  for (auto it = mWarningStack.rbegin(); it != mWarningStack.rend(); ++it) Write("<!--  " + *it + " -->\n");
  mWarningStack.clear();
}

void XMLWriter::DiscardFile() {
  if (mFile == nullptr) return;
  std::fclose(mFile);
  mFile = nullptr;
  DeleteDiskFile(TempFileName());
}

bool XMLWriter::OpenFile(const std::string& fileName) {
  DiscardFile();
  mFileName = fileName;
  mFile = OpenDiskFile(TempFileName(), "w");
  if (mFile == nullptr) {
    Fail("Unable to open file " + fileName);
    return false;
  }
  mHasFailed = false;
  mErrorText.clear();
  mOpenAttributes = false;
  mSectionStack.clear();
  mWarningStack.clear();
  return true;
}

bool XMLWriter::CheckFileOpen() {
  if (mFile != nullptr) return true;
  Fail("No File Opened for writing");
  return false;
}

bool XMLWriter::ValidateName(const std::string& name) {
  for (char c : name) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!ok) return false;
  }
  return true;
}

void XMLWriter::Warn(const std::string& text) { mWarningStack.push_back("WARNING: " + text); }

bool XMLWriter::StartElement(const std::string& name) {
  if (!CheckFileOpen() || mHasFailed) return false;
  if (!IsWritableName(name)) {
    Fail("Node Name \"" + name + "\" cannot be written.");
    return false;
  }
  if (mOpenAttributes) Write(">\n");
  if (!ValidateName(name)) Warn(name + " is an Invalid Node Name.");
  WriteWarnings();
  WriteTabs(mSectionStack.size());
  mSectionStack.push_back(name);
  Write("<" + name);
  mOpenAttributes = true;
  return true;
}

bool XMLWriter::WriteAttribute(const std::string& name, const std::string& value) {
  if (!CheckFileOpen() || mHasFailed) return false;
  if (!mOpenAttributes) {
    if (!mSectionStack.empty())
      Fail("Attributes Section already closed for " + mSectionStack.back());
    else
      Fail("No Element Nodes Open for Writing Attributes.");
    return false;
  }
  if (!IsWritableName(name)) {
    Fail("Attribute Name \"" + name + "\" cannot be written.");
    return false;
  }
  if (!ValidateName(name)) Warn(name + " is an invalid Attribute Name.");
  Write(" " + name + "=\"" + XMLEncodeString(value) + "\"");
  return true;
}

bool XMLWriter::WriteAttribute(const std::string& name, int value) {
  return WriteAttribute(name, StrFormat("%d", value));
}

bool XMLWriter::StopElement() {
  if (!CheckFileOpen() || mHasFailed) return false;
  if (mSectionStack.empty()) {
    Fail("Stop Element Calls do not match StartElement Calls.");
    return false;
  }
  std::string name = mSectionStack.back();
  mSectionStack.pop_back();
  if (mOpenAttributes) {
    Write("/>\n");
  } else {
    WriteTabs(mSectionStack.size());
    Write("</" + name + ">\n");
  }
  mOpenAttributes = false;
  WriteWarnings();
  return true;
}

bool XMLWriter::CloseFile() {
  while (!mSectionStack.empty() && !mHasFailed) StopElement();
  if (mFile == nullptr) {
    Fail("File not Open");
    return false;
  }
  if (mHasFailed) {
    DiscardFile();
    return false;
  }
  bool written = std::ferror(mFile) == 0;
  written = std::fclose(mFile) == 0 && written;
  mFile = nullptr;
  if (written) {
    written = RenameDiskFile(TempFileName(), mFileName);
  }
  if (!written) {
    DeleteDiskFile(TempFileName());
    Fail("Unable to write file " + mFileName);
    return false;
  }
  return true;
}

}  // namespace Kiln
