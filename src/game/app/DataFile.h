#pragma once
// Small aids for reading the game's XML data files.
#include <string>

namespace Kiln {

class XMLElement;
class XMLParser;

// The attribute's text; empty when the element does not have it (the same as an
// empty attribute to every reader of the game's files).
const std::string& AttributeText(const XMLElement& element, const char* name);

// The message for a file that stopped being readable part way: the file, the
// line the parser had reached and what it found there.
std::string DataFileError(const XMLParser& parser);

}  // namespace Kiln
