/*
 * Scans the level file from the front for one fact per call, passing over end tags and other
 * elements. The overloads without a parser open the file and hand it to those that read. Reading
 * uses the parser up, so each scan needs a freshly opened one.
 */
#include "game/data/LevelLookups.h"

#include "base/Common.h"
#include "game/data/LevelXml.h"

namespace Kiln {

std::vector<std::string> LoadInlayLevelFlags(InlayLevelFlags& flags, XMLParser& parser) {
  LevelFileProblems problems;
  size_t count = 0;
  XMLElement element;
  while (NextLevelTag(parser, element)) {
    if (element.mType != XMLElement::TYPE_START || element.mValue != "Level") continue;
    // Equality reports the overflow once: count goes on growing, so later levels match neither
    // this test nor the next. A file with fewer levels leaves the remaining flags as they were.
    if (count == flags.size()) {
      problems.Add(parser, StrFormat("More than %d Level elements; the rest have no mini-game flag", kNumLevels));
    }
    if (count < flags.size()) {
      const std::string& type = AttributeText(element, "Type");
      flags[count] = type.empty() ? 0 : (type == "Inlay" ? 1 : 2);
    }
    ++count;
  }
  problems.AddParserFailure(parser);
  return problems.List();
}

std::vector<std::string> LoadInlayLevelFlags(InlayLevelFlags& flags) {
  XMLParser parser;
  if (!parser.OpenFile(kLevelFileName)) return {parser.GetErrorText()};
  return LoadInlayLevelFlags(flags, parser);
}

std::string GetLevelComicsFile(int level, XMLParser& parser) {
  XMLElement element;
  while (NextLevelTag(parser, element)) {
    if (element.mType != XMLElement::TYPE_START || element.mValue != "Level") continue;
    // A damaged number names no level (the level reader says it).
    int number = 0;
    if (!NumberAttributeProblem(element, "Num").empty() || !ReadIntAttribute(element, "Num", &number) ||
        number != level)
      continue;
    // A matching level without the attribute does not end the search, so a later Level of the same
    // number can still supply the scene.
    if (HasAttribute(element, "Comics")) return AttributeText(element, "Comics");
  }
  return std::string();
}

std::string GetLevelComicsFile(int level) {
  XMLParser parser;
  if (!parser.OpenFile(kLevelFileName)) return std::string();
  return GetLevelComicsFile(level, parser);
}

}  // namespace Kiln
