#pragma once
// What the game's catalogue files (dishes, customer types, upgrades) share: how a
// reading ended, a reader that follows the open elements so that a file cut short
// is noticed, and attribute reading by the data files' rules (an absent attribute
// is an empty one; a number is taken only when its text is not empty). A number
// attribute whose text is no number, or a number past an int's range, is damage:
// the file is refused, naming the attribute and its text.
#include <memory>
#include <string>
#include <vector>

#include "files/XMLParser.h"
#include "game/data/DataFile.h"

namespace Kiln {

class ByteSource;

enum class CatalogueStatus {
  Loaded,
  Missing,  // the file could not be opened: the caller keeps what it had
  Refused,  // broken or cut short: the caller keeps what it had; see mError
};

struct CatalogueResult {
  CatalogueStatus mStatus = CatalogueStatus::Loaded;
  std::string mError;  // Refused: the file, the line and what was wrong

  bool Loaded() const { return mStatus == CatalogueStatus::Loaded; }
  // What is wrong, naming the file; "" when it loaded.
  std::string Problem(const std::string& fileName) const {
    if (mStatus == CatalogueStatus::Missing) return fileName + ": cannot be opened";
    return mStatus == CatalogueStatus::Refused ? mError : std::string();
  }
};

// Reads one catalogue file element by element. A loader fills its own copy of
// the catalogue and hands it over only when the whole file read cleanly, so a
// refused file loses nothing the caller held.
class CatalogueReader {
 public:
  // source null: the file could not be opened.
  CatalogueReader(const std::string& fileName, std::unique_ptr<ByteSource> source);

  // The next element; false at the end of the file or once the file is refused.
  bool Next(XMLElement* element);
  // Refuses the file at the line being read; Next returns false from now on.
  void Refuse(const std::string& why);
  // How the reading ended; call after Next returned false.
  CatalogueResult Result() const;
  // "<file>, line <n>" of the element just read, for problems that do not stop
  // the reading.
  std::string Where() const;

  // The attribute's number into *field when the attribute is present: true. A
  // text that is no number, or one out of range, refuses the file and leaves
  // *field as it was: false.
  bool ReadInt(const XMLElement& element, const char* name, int* field);
  bool ReadDouble(const XMLElement& element, const char* name, double* field);
  // The attribute's number; 0 when absent or refused.
  int Int(const XMLElement& element, const char* name);

 private:
  // The attribute's text when it is present and problemOf finds nothing wrong
  // with it; null when absent, or refused.
  const std::string* NumberText(const XMLElement& element, const char* name,
                                std::string (*problemOf)(const std::string&));

  std::string mFileName;
  XMLParser mParser;
  bool mOpened = false;
  std::vector<std::string> mOpen;  // names of the open elements, for "ends inside"
  std::string mError;
};

}  // namespace Kiln
