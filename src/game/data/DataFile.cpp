/*
 * Reads attributes and numbers out of XML elements, treating an absent attribute as an empty text.
 * The number checks are layered: problemOf judges the text, then comes the range, then a message
 * naming the attribute, then a line number for readers that collect problems and go on.
 * IntAttribute, ReadIntAttribute and ReadDoubleAttribute convert without these checks. A file can
 * be read with OpenDataFile, then NextStartElement until it returns false, then FinishDataFile,
 * which tells a proper end from a broken one.
 */
#include "game/data/DataFile.h"

#include "base/Common.h"
#include "files/XMLParser.h"

namespace Kiln {

const std::string& AttributeText(const XMLElement& element, const char* name) {
  // Static because a reference to it is returned and must outlive the call.
  static const std::string kAbsent;
  auto it = element.mAttributes.find(name);
  return it == element.mAttributes.end() ? kAbsent : it->second;
}

namespace {

// For a text already found to be a number: whole ("0x" hexadecimal too) or a fraction.
bool WithinDataNumbers(const std::string& text) {
  int whole = 0;
  double fraction = 0;
  // 2500000 is whole and fails the bound here; a text that StringToInt does not take goes on to
  // the double below.
  if (StringToInt(text, &whole)) return whole >= -kMaxDataNumber && whole <= kMaxDataNumber;
  StringToDouble(text, &fraction);
  return fraction >= -kMaxDataNumber && fraction <= kMaxDataNumber;
}

}  // namespace

std::string DataNumberProblem(const std::string& text, std::string (*problemOf)(const std::string&)) {
  std::string problem = problemOf(text);
  // The range waits until problemOf has passed the text, as WithinDataNumbers does not itself
  // check that it is a number.
  if (problem.empty() && !WithinDataNumbers(text)) {
    problem = StrFormat("is out of range (%d to %d)", -kMaxDataNumber, kMaxDataNumber);
  }
  return problem;
}

std::string NumberAttributeProblem(const XMLElement& element, const char* name,
                                   std::string (*problemOf)(const std::string&)) {
  const std::string& text = AttributeText(element, name);
  if (text.empty()) return {};
  const std::string problem = DataNumberProblem(text, problemOf);
  // An attribute dx with the text 2000000 gives: dx="2000000" is out of range (-1000000 to
  // 1000000).
  return problem.empty() ? problem : StrFormat("%s=\"%s\" %s", name, text.c_str(), problem.c_str());
}

int IntAttribute(const XMLElement& element, const char* name) {
  int value = 0;
  StringToInt(AttributeText(element, name), &value);  // a bad text leaves 0
  return value;
}

bool ReadIntAttribute(const XMLElement& element, const char* name, int* field) {
  const std::string& text = AttributeText(element, name);
  if (text.empty()) return false;
  StringToInt(text, field);
  return true;
}

bool NoteNumberProblem(const XMLParser& parser, const XMLElement& element, const char* name,
                       std::vector<std::string>* problems) {
  const std::string problem = NumberAttributeProblem(element, name);
  if (problem.empty()) return true;
  problems->push_back(StrFormat("line %d: %s", parser.GetCurrentLineNum(), problem.c_str()));
  return false;
}

bool ReadNotedIntAttribute(const XMLParser& parser, const XMLElement& element, const char* name, int* field,
                           std::vector<std::string>* problems) {
  // The check goes first, so a noted number leaves *field alone. An absent attribute passes the
  // check, and ReadIntAttribute then returns false.
  return NoteNumberProblem(parser, element, name, problems) && ReadIntAttribute(element, name, field);
}

bool ReadDoubleAttribute(const XMLElement& element, const char* name, double* field) {
  const std::string& text = AttributeText(element, name);
  if (text.empty()) return false;
  StringToDouble(text, field);
  return true;
}

bool NextStartElement(XMLParser& parser, XMLElement* element) {
  while (parser.NextElement(element)) {
    if (element->mType == XMLElement::TYPE_START) return true;
  }
  return false;
}

bool OpenDataFile(XMLParser& parser, const std::string& fileName, std::string* error) {
  if (parser.OpenFile(fileName)) return true;
  *error = fileName + ": cannot be opened";
  return false;
}

bool FinishDataFile(const XMLParser& parser, std::string* error) {
  // A parser that failed before any start tag is left to the last branch, which gives the line and
  // the reason.
  if (!parser.HasFailed() && !parser.HasReadStartTag()) {
    *error = parser.GetFileName() + ": holds no elements (the file is empty or cut short)";
    return false;
  }
  if (!parser.HasFailed()) return true;
  *error = StrFormat("%s, line %d: %s", parser.GetFileName().c_str(), parser.GetCurrentLineNum(),
                     parser.GetErrorReason().c_str());
  return false;
}

}  // namespace Kiln
