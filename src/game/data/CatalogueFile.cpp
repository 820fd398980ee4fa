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
      Refuse(mParser.GetErrorText());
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
  if (!mError.empty()) return;
  mError = Where() + ": " + why;
}

std::string CatalogueReader::Where() const {
  return StrFormat("%s, line %d", mFileName.c_str(), mParser.GetCurrentLineNum());
}

CatalogueResult CatalogueReader::Result() const {
  if (!mOpened) return {CatalogueStatus::Missing, ""};
  if (!mError.empty()) return {CatalogueStatus::Refused, mError};
  return {};
}

}  // namespace Kiln
