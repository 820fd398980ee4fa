/*
 * Turns faults met in a level file into located problem texts, and steps through the file tag by
 * tag.
 */
#include "game/data/LevelXml.h"

#include "base/Common.h"

namespace Kiln {

void LevelFileProblems::Add(const XMLParser& parser, const std::string& text) {
  std::string located = text;
  const int line = parser.GetCurrentLineNum();
  if (line > 0) located += StrFormat(" on Line %d", line);
  located += " in File '" + parser.GetFileName() + "'";
  mList.push_back(located);
}

void LevelFileProblems::AddForFile(const std::string& fileName, const std::string& text) {
  mList.push_back(text + " in File '" + fileName + "'");
}

void LevelFileProblems::AddParserFailure(const XMLParser& parser) {
  if (parser.HasFailed()) Add(parser, parser.GetErrorReason());
}

bool LevelFileProblems::ReadNumber(const XMLParser& parser, const XMLElement& element, const char* name, int* field) {
  if (const std::string problem = NumberAttributeProblem(element, name); !problem.empty()) {
    Add(parser, problem);
    return false;
  }
  // An empty text stops here before the conversion, so the field keeps its value; Number relies on
  // this for its fallback.
  return !AttributeText(element, name).empty() && StringToInt(AttributeText(element, name), field);
}

bool NextLevelTag(XMLParser& parser, XMLElement& element) {
  while (parser.NextElement(&element)) {
    if (element.mType == XMLElement::TYPE_START || element.mType == XMLElement::TYPE_END) return true;
  }
  return false;
}

}  // namespace Kiln
