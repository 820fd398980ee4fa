// Scene and node construction and teardown, value texts, the scene variable and
// text resolution.
#include "game/comics/Comics.h"

#include <cmath>
#include <set>

#include "base/Common.h"
#include "base/Random.h"
#include "game/data/LanguageTable.h"
#include "graphics/MemoryImage.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleManager.h"

namespace Kiln {

namespace {

// A plain number: digits with an optional '-' and fraction; anything else is 0.
double PlainNumber(const std::string& text) {
  double value = 0;
  StringToDouble(text, &value);
  return value;
}

// Rand() modulo the integer part of n; 0 when n is not at least 1.
int RandomOperand(const std::string& nText) {
  const int n = TruncateToInt(PlainNumber(nText));
  return n >= 1 ? static_cast<int>(Rand() % static_cast<uint32_t>(n)) : 0;
}

}  // namespace

int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// --- construction and teardown ---------------------------------------------------

ComicsImage::ComicsImage(Comics* owner) : mOwner(owner) {}

ComicsImage::~ComicsImage() {
  // The bursts hold the template's picture: the manager goes first.
  mParticleManager.reset();
  mParticleTemplate.reset();
}

Comics::Comics(ComicsHost* app) : mApp(app) {}

Comics::~Comics() {
  Clear();
  // A patch applied twice adds its variables twice: one picture, two records.
  std::set<MemoryImage*> pictures;
  for (ComicsVarImagePart& part : mVarImageParts) pictures.insert(part.mValueImage);
  for (MemoryImage* picture : pictures) delete picture;
}

void Comics::Clear() {
  while (!mImages.empty()) {
    delete mImages.back();
    mImages.pop_back();
  }
  while (!mRetiredImages.empty()) {
    delete mRetiredImages.back();
    mRetiredImages.pop_back();
  }
}

// A node keeps its clock, indices and drawing state.
void ComicsTrackLists::ClearTracks() {
  mMoveParts.clear();
  mScaleParts.clear();
  mRGBParts.clear();
  mTransparencyParts.clear();
  mSoundParts.clear();
  mDegreeParts.clear();
  mAnimeParts.clear();
}

ComicsImage* Comics::FindImage(const std::string& name) const {
  for (ComicsImage* image : mImages) {
    if (image->mName == name) return image;
  }
  return nullptr;
}

int Comics::VarImagePartValue(const std::string& name) const {
  for (const ComicsVarImagePart& part : mVarImageParts) {
    if (part.mName == name) return part.mValue;
  }
  return 0;
}

// --- value texts --------------------------------------------------------------------

namespace {

// The operand after the operator: "#" and a value name, or any one character and
// n for a random number below n.
int Operand(const std::function<int(const std::string&)>& lookup, const std::string& text) {
  if (text.empty()) return 0;
  if (text[0] == '#') return lookup(text.substr(1));
  return RandomOperand(text.substr(1));
}

int SceneLookup(const Comics& scene, const std::string& name) { return scene.VarImagePartValue(name); }

}  // namespace

double EvalSumText(const std::string& text, const std::function<int(const std::string&)>& lookup) {
  if (text.empty() || text[0] != '%') return PlainNumber(text);
  const std::string rest = text.substr(1);
  for (size_t i = 0; i < rest.size(); ++i) {
    const bool plus = rest[i] == '+';
    if (!plus && !(rest[i] == '-' && i > 0)) continue;
    const double a = PlainNumber(rest.substr(0, i));
    const int b = Operand(lookup, rest.substr(i + 1));
    return plus ? a + b : a - b;
  }
  return 0;  // no operator: not a valid expression
}

double ComicsImage::EvalValue(std::string text) {
  const Comics& scene = *mOwner;
  return EvalSumText(text, [&scene](const std::string& name) { return SceneLookup(scene, name); });
}

int Comics::EvalValue(std::string text) {
  const auto lookup = [this](const std::string& name) { return SceneLookup(*this, name); };
  if (text.empty() || text[0] != '%') return TruncateToInt(PlainNumber(text));
  const std::string rest = text.substr(1);
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == 'R') return RandomOperand(rest.substr(i + 1));
    if (c == '#') return VarImagePartValue(rest.substr(i + 1));
    if (c == '-' && i == 0) return -Operand(lookup, rest.substr(1));
    if (c == '+' || c == '-') {
      const double a = PlainNumber(rest.substr(0, i));
      const double b = Operand(lookup, rest.substr(i + 1));
      return TruncateToInt(c == '+' ? a + b : a - b);
    }
  }
  return 0;
}

// --- the variable and named values ------------------------------------------------

void Comics::UpdateVariables() {
  // Every record whose time has come applies again each tick, so the last such
  // record in list order gives the value.
  for (const ComicsChangeVar& change : mChangeVars) {
    if (mTick >= change.mTime) mVarValue = change.mValue;
  }
  for (ComicsVarImagePart& part : mVarImageParts) {
    // -1 means never and 0 has no tick to divide by; any other period, negative
    // ones too, re-evaluates on the ticks it divides (64-bit, so that no pair of
    // extremes overflows the division).
    if (part.mTimeUpdate == -1 || part.mTimeUpdate == 0) continue;
    if (static_cast<long long>(mTick) % part.mTimeUpdate == 0) part.mValue = EvalValue(part.mValueText);
  }
}

std::string Comics::ResolveText(std::string text) {
  const LanguageTable* table = mApp ? mApp->GetLanguageTable() : nullptr;
  if (!table) return text;
  for (size_t i = 0; i < table->mMarkers.size(); ++i) {
    if (table->mMarkers[i] == text) {
      const int number = i < table->mMarkerTexts.size() ? table->mMarkerTexts[i] : -1;
      return table->GetText(number);
    }
    if (text == "coin") return StrFormat("%d", mApp->GetGameCompleteTotal());
  }
  return text;
}

}  // namespace Kiln
