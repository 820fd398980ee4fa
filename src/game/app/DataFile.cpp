/*
 * Opens a data file, steps through its start tags and, once they run out, tells the end of the
 * data from a failure.
 */
#include "game/app/DataFile.h"

#include "app/Common.h"
#include "resources/XMLParser.h"

namespace Kiln {

const std::string& AttributeText(const XMLElement& element, const char* name) {
  // Static, because the returned reference must outlive the call.
  static const std::string kAbsent;
  auto it = element.mAttributes.find(name);
  return it == element.mAttributes.end() ? kAbsent : it->second;
}

bool NextStartElement(XMLParser& parser, XMLElement* element) {
  while (parser.NextElement(element)) {
    // End tags and text are dropped here, so nesting shows only in mSection.
    if (element->mType == XMLElement::TYPE_START) return true;
  }
  return false;
}

bool OpenDataFile(XMLParser& parser, const std::string& fileName, std::string* error) {
  if (parser.OpenFile(fileName)) return true;
  *error = fileName + ": cannot be opened";
  return false;
}

// Call after NextStartElement returns false; error is left untouched on success.
bool FinishDataFile(const XMLParser& parser, std::string* error) {
  if (!parser.HasFailed()) return true;
  *error = StrFormat("%s, line %d: %s", parser.GetFileName().c_str(), parser.GetCurrentLineNum(),
                     parser.GetErrorText().c_str());
  return false;
}

}  // namespace Kiln
