#pragma once
// What the scene script reader and the patch script reader share.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Kiln {

class ComicsHost;
class Font;
class MemoryImage;
class XMLElement;
class XMLParser;

// A plain integer attribute (decimal or hexadecimal); anything else is 0.
int ComicsPlainInt(const std::string& text);

// What one scene or patch file may ask for. The game's own scenes use a few
// dozen elements and a few megabytes of pictures; a file past either bound is
// refused, so that a damaged or hostile one cannot take all memory.
inline constexpr int kMaxComicsElements = 4096;
inline constexpr size_t kMaxComicsPictureBytes = size_t{64} << 20;

// A file past those bounds, or one whose numbers are no numbers; reading stops
// at once and the scene is left out. mText says why, as it follows the file's
// name (", line 12: ..." or ": ...").
struct ComicsFileRefused {
  std::string mText;
};

// The pictures one file asks for, marked as 32-bit textures. Each picture file
// is decoded once and shared by every node that shows it; what the file's
// pictures take together is counted against kMaxComicsPictureBytes.
class ComicsPictures {
 public:
  explicit ComicsPictures(ComicsHost* app) : mApp(app) {}
  // The file's picture, shared; null when the host gives none. Throws
  // ComicsFileRefused when it is new and passes the budget.
  std::shared_ptr<MemoryImage> Shared(const std::string& fileName);
  // A picture of the caller's own (a named value's, which its holder frees);
  // null when the host gives none. Throws as Shared does.
  MemoryImage* Owned(const std::string& fileName);

 private:
  MemoryImage* Load(const std::string& fileName);

  ComicsHost* mApp;
  std::map<std::string, std::shared_ptr<MemoryImage>> mByName;
  size_t mBytes = 0;
};

// Counts the elements of one file; throws ComicsFileRefused past the bound.
void CountComicsElement(int* count, int lineNumber);

// A number attribute of a scene file: its text, when it is not an expression
// ("%..."), must be a number within an int's range (a whole one when whole is
// set). Throws ComicsFileRefused naming the line, the attribute and its text.
void CheckComicsNumber(const XMLElement& element, const char* name, int lineNumber, bool whole);

// A resource id the host does not hold; reading stops at it.
struct ComicsResourceMissing {
  std::string mText;
};
// The font or sound of a resource id; throws ComicsResourceMissing.
Font* ComicsFontThrow(ComicsHost* app, const std::string& id);
int ComicsSoundThrow(ComicsHost* app, const std::string& id);

// Runs read over the parser's elements. False when a resource was missing, with
// the file and line in *error; what was read before stays.
bool ReadComicsElements(XMLParser& parser, std::string* error, const std::function<void()>& read);

}  // namespace Kiln
