#include "game/app/DataFile.h"

#include "app/Common.h"
#include "resources/XMLParser.h"

namespace Kiln {

const std::string& AttributeText(const XMLElement& element, const char* name) {
  static const std::string kAbsent;
  auto it = element.mAttributes.find(name);
  return it == element.mAttributes.end() ? kAbsent : it->second;
}

std::string DataFileError(const XMLParser& parser) {
  return StrFormat("%s, line %d: %s", parser.GetFileName().c_str(), parser.GetCurrentLineNum(),
                   parser.GetErrorText().c_str());
}

}  // namespace Kiln
