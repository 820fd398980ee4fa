#pragma once
// Reading the level file and the table layout files: attribute texts and numbers
// as those files mean them, and problem texts that name the file and line.
#include <string>
#include <vector>

#include "files/XMLParser.h"
#include "game/data/DataFile.h"

namespace Kiln {

// The level description file, read through the file layer (pack first).
inline constexpr const char* kLevelFileName = "levels\\levels.xml";

// Problems found while reading; the read goes on past each. Every text names the
// file, and the line when the parser knows it.
class LevelFileProblems {
 public:
  void Add(const XMLParser& parser, const std::string& text);
  void AddForFile(const std::string& fileName, const std::string& text);
  // After a read ends: a parse failure, with where the parser stopped.
  void AddParserFailure(const XMLParser& parser);

  // A number attribute: *field gets it when the attribute is present (not
  // empty) and a number: true then. A text that is no number, or one past an
  // int, is added as a problem naming the attribute and its text, and *field
  // is left as though the attribute were absent.
  bool ReadNumber(const XMLParser& parser, const XMLElement& element, const char* name, int* field);
  // The same as a value: fallback when absent or no number.
  int Number(const XMLParser& parser, const XMLElement& element, const char* name, int fallback = 0) {
    ReadNumber(parser, element, name, &fallback);
    return fallback;
  }

  const std::vector<std::string>& List() const { return mList; }
  bool Empty() const { return mList.empty(); }

 private:
  std::vector<std::string> mList;
};

// The next start or end element; text, comments and instructions are skipped.
bool NextLevelTag(XMLParser& parser, XMLElement& element);

}  // namespace Kiln
