#pragma once
// The game's texts in the language that "properties/lng.xml" chooses: text n is
// the n-th String of that language in the file, and some texts also carry a
// marker name by which code asks for them.
#include <string>
#include <vector>

namespace Kiln {

class XMLParser;

// The language text of the currency sign.
inline constexpr int kCurrencyText = 61;
// The game has two currencies, each written one way everywhere. The day's
// takings (goals, bills, tips, a dish's menu price) are money: the currency
// sign, then the amount ("$45"); a gain has its plus in front ("+$1"). A label
// goes before it with a blank.
std::string MoneyText(const std::string& currencySign, int amount, bool gain = false);
// The purse (what the player keeps between days, shop prices, coins won) is
// counted in coins: the bare count, drawn beside the coin picture ("95").
std::string CoinText(int amount);

inline constexpr const char* kLanguageFileName = "properties/lng.xml";
// Windows take texts by number up to one below this and count on them existing.
constexpr int kMinLanguageTexts = 250;

class LanguageTable {
 public:
  // Reads "properties/lng.xml".
  LanguageTable();
  // Reads the given file instead.
  explicit LanguageTable(const std::string& fileName);

  // Appends the file's texts of its chosen language, then pads the list with empty
  // texts up to kMinLanguageTexts. A file that cannot be opened adds nothing and is
  // not padded. A file that breaks part way keeps what came before the break (and
  // is padded). False in both cases, with the reason in GetErrorText.
  bool Load(const std::string& fileName);
  // The same over an opened parser.
  bool Read(XMLParser& parser);

  // Text n; empty outside the table.
  const std::string& GetText(int number) const;
  // The text of the first String carrying the marker; the marker itself when no
  // String of the language carries it, so that a missing text shows its name.
  std::string GetTextByMarker(const std::string& marker) const;
  bool IsTextListEmpty() const { return mTexts.empty(); }
  const std::string& GetErrorText() const { return mError; }

  std::vector<std::string> mTexts;
  std::string mCurrentLanguage;       // the Language element's Current attribute
  std::vector<std::string> mMarkers;  // in file order
  std::vector<int> mMarkerTexts;      // the text number of each marker

 private:
  std::string mError;
};

}  // namespace Kiln
