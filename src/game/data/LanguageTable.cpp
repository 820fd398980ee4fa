#include "game/data/LanguageTable.h"

#include "files/XMLParser.h"
#include "game/data/DataFile.h"

namespace Kiln {

LanguageTable::LanguageTable() : LanguageTable(kLanguageFileName) {}

LanguageTable::LanguageTable(const std::string& fileName) { Load(fileName); }

bool LanguageTable::Load(const std::string& fileName) {
  XMLParser parser;
  return OpenDataFile(parser, fileName, &mError) && Read(parser);
}

bool LanguageTable::Read(XMLParser& parser) {
  XMLElement element;
  while (NextStartElement(parser, &element)) {
    if (element.mValue == "Language") {
      mCurrentLanguage = AttributeText(element, "Current");
      continue;
    }
    // Strings nested deeper, or before any Language element, are not texts.
    if (element.mValue != "String" || element.mSection != "Language") continue;
    if (AttributeText(element, "LNG") != mCurrentLanguage) continue;

    const std::string marker = AttributeText(element, "Marker");
    // The text is the String's content. An empty String (its own end comes next),
    // or one cut off by the end of the file, still takes its number, so that the
    // numbers of later texts and of this String's marker stay right.
    std::string text;
    if (parser.NextElement(&element) && element.mType == XMLElement::TYPE_TEXT) text = element.mValue;
    mTexts.push_back(text);
    if (!marker.empty()) {
      mMarkers.push_back(marker);
      mMarkerTexts.push_back(static_cast<int>(mTexts.size()) - 1);
    }
  }
  if (mTexts.size() < static_cast<size_t>(kMinLanguageTexts)) mTexts.resize(kMinLanguageTexts);
  return FinishDataFile(parser, &mError);
}

const std::string& LanguageTable::GetText(int number) const {
  static const std::string kNone;
  if (number < 0 || static_cast<size_t>(number) >= mTexts.size()) return kNone;
  return mTexts[static_cast<size_t>(number)];
}

std::string LanguageTable::GetTextByMarker(const std::string& marker) const {
  for (size_t i = 0; i < mMarkers.size(); ++i) {
    if (mMarkers[i] == marker) return GetText(mMarkerTexts[i]);
  }
  return marker;
}

std::string MoneyText(const std::string& currencySign, int amount, bool gain) {
  return (gain ? "+" : "") + currencySign + std::to_string(amount);
}

std::string CoinText(int amount) { return std::to_string(amount); }

}  // namespace Kiln
