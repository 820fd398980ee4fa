#pragma once
// What the scene script reader and the patch script reader share.
#include <functional>
#include <string>

namespace Kiln {

class ComicsHost;
class Font;
class MemoryImage;
class XMLParser;

// A plain integer attribute (decimal or hexadecimal); anything else is 0.
int ComicsPlainInt(const std::string& text);

// A picture file loaded for a scene, marked as a 32-bit texture; null when the
// host gives none. The caller owns it.
MemoryImage* LoadComicsPicture(ComicsHost* app, const std::string& fileName);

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
