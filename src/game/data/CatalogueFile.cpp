/*
 * Pulls elements from an XML parser one at a time and turns the first thing that goes wrong into a
 * refusal of the whole file. Next, the number readers and the caller all report through Refuse,
 * whose message in mError makes later calls of Next return false. The caller runs Next until it
 * returns false and then asks Result, because that false alone does not tell a finished file from
 * a missing or refused one.
 */
#include "game/data/CatalogueFile.h"

#include "base/ByteSource.h"
#include "base/Common.h"

namespace Kiln {

CatalogueReader::CatalogueReader(const std::string& fileName, std::unique_ptr<ByteSource> source)
    : mFileName(fileName) {
  mOpened = source != nullptr && mParser.OpenSource(fileName, std::move(source));
}

bool CatalogueReader::Next(XMLElement* element) {
  if (!mOpened || !mError.empty()) return false;
  if (!mParser.NextElement(element)) {
    if (mParser.HasFailed()) {
      Refuse(mParser.GetErrorReason());
    } else if (!mOpen.empty()) {
      Refuse("the file ends inside <" + mOpen.back() + ">");
    }
    return false;
  }
  // The parser matches every end with its start, so the stack never underflows.
  if (element->mType == XMLElement::TYPE_START) {
    mOpen.push_back(element->mValue);
  } else if (element->mType == XMLElement::TYPE_END && !mOpen.empty()) {
    mOpen.pop_back();
  }
  return true;
}

void CatalogueReader::Refuse(const std::string& why) {
  // The first reason stands, with the line where it arose.
  if (!mError.empty()) return;
  mError = Where() + ": " + why;
}

std::string CatalogueReader::Where() const {
  return StrFormat("%s, line %d", mFileName.c_str(), mParser.GetCurrentLineNum());
}

const std::string* CatalogueReader::NumberText(const XMLElement& element, const char* name,
                                               std::string (*problemOf)(const std::string&)) {
  const std::string problem = NumberAttributeProblem(element, name, problemOf);
  if (!problem.empty()) {
    Refuse(problem);
    return nullptr;
  }
  const std::string& text = AttributeText(element, name);
  // Null means absent here and refused above; otherwise the pointer leads into the element's own
  // attributes and lasts no longer than they do.
  return text.empty() ? nullptr : &text;
}

bool CatalogueReader::ReadInt(const XMLElement& element, const char* name, int* field) {
  const std::string* text = NumberText(element, name, DataIntProblem);
  if (text == nullptr) return false;
  // NumberText has already checked the text and its range, so the conversion's result is not
  // looked at.
  StringToInt(*text, field);
  return true;
}

bool CatalogueReader::ReadDouble(const XMLElement& element, const char* name, double* field) {
  const std::string* text = NumberText(element, name, DataDoubleProblem);
  if (text == nullptr) return false;
  StringToDouble(*text, field);
  return true;
}

int CatalogueReader::Int(const XMLElement& element, const char* name) {
  int value = 0;
  ReadInt(element, name, &value);
  return value;
}

CatalogueResult CatalogueReader::Result() const {
  // Tested before the error: a reader that never opened has an empty mError and would otherwise
  // count as loaded.
  if (!mOpened) return {CatalogueStatus::Missing, ""};
  if (!mError.empty()) return {CatalogueStatus::Refused, mError};
  return {};
}

}  // namespace Kiln
