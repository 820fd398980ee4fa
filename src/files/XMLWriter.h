#pragma once
// Writes an XML file element by element, in the form the XML parser reads back:
// spaces and line breaks in attribute values are written as entities that survive
// its white-space collapsing. The file is written beside its final place and put
// there by CloseFile, so a save that fails keeps the old file.
#include <cstdio>
#include <deque>
#include <string>

namespace Kiln {

class XMLWriter {
 public:
  XMLWriter();
  virtual ~XMLWriter();
  XMLWriter(const XMLWriter&) = delete;
  XMLWriter& operator=(const XMLWriter&) = delete;

  bool OpenFile(const std::string& fileName);
  bool StartElement(const std::string& name);
  bool StopElement();
  bool WriteAttribute(const std::string& name, const std::string& value);
  bool WriteAttribute(const std::string& name, int value);
  // Ends the open elements and puts the file in place; false when the writer had
  // failed (the old file stays) or the file could not be written.
  bool CloseFile();

  void Warn(const std::string& text);
  // Letters, digits and '_' only; other names are written with a warning comment.
  bool ValidateName(const std::string& name);
  bool CheckFileOpen();

  bool HasFailed() const { return mHasFailed; }
  std::string GetErrorText() const { return mErrorText; }

 protected:
  void Fail(const std::string& text);

 private:
  void Write(const std::string& text);
  void WriteTabs(size_t count);
  void WriteWarnings();
  void DiscardFile();
  std::string TempFileName() const;

  std::string mFileName;
  std::string mErrorText;
  std::FILE* mFile = nullptr;
  bool mHasFailed = false;
  bool mOpenAttributes = false;
  std::deque<std::string> mSectionStack;
  std::deque<std::string> mWarningStack;
};

// Attribute-value encoding: every space after the first of a run as &nbsp;, line
// feeds as &cr;, and the five markup characters as their entities.
std::string XMLEncodeString(const std::string& text);

}  // namespace Kiln
