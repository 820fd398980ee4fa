/*
 * Builds an XML document as one growing string, with a stack of open element names that sets the
 * indent and supplies the closing tags. The three kinds of element share one routine that writes
 * the tag up to its closing bracket. Values and text are escaped on the way in, and what the
 * format cannot carry throws instead of being altered. The document can be taken only when the
 * stack is empty.
 */
#include "Xml.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace datagen {

std::string Xml::Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // Not one of XML's predefined entities, so a general XML reader would reject it.
      case '\n': out += "&cr;"; break;
      default:
        // The casts matter where char is signed: bytes from 0x80 up would otherwise compare as
        // negative. Tabs are refused as well.
        if (static_cast<unsigned char>(c) >= 0x80 || (static_cast<unsigned char>(c) < 0x20))
          throw std::runtime_error("non-ASCII character in generated text: " + text);
        out += c;
    }
  }
  return out;
}

void Xml::Start(const std::string& name, const Attributes& attributes) {
  mText.append(mOpen.size() * 2, ' ');
  mText += "<" + name;
  for (const auto& [key, value] : attributes) {
    // Refuses any '=' and a '/' at the end: "a/b" passes, "a/" throws.
    if (value.find('=') != std::string::npos || (!value.empty() && value.back() == '/'))
      throw std::runtime_error("attribute " + key + " of <" + name + "> cannot hold \"" + value + "\"");
    mText += " " + key + "=\"" + Escape(value) + "\"";
  }
}

void Xml::Open(const std::string& name, const Attributes& attributes) {
  Start(name, attributes);
  mText += ">\n";
  // Pushed after the tag is written, and popped in Close before it is, so both tags get the same
  // indent.
  mOpen.push_back(name);
}

void Xml::Leaf(const std::string& name, const Attributes& attributes) {
  Start(name, attributes);
  mText += "/>\n";
}

void Xml::TextElement(const std::string& name, const Attributes& attributes, const std::string& text) {
  Start(name, attributes);
  mText += ">" + Escape(text) + "</" + name + ">\n";
}

void Xml::Close() {
  if (mOpen.empty()) throw std::logic_error("Xml::Close with nothing open");
  const std::string name = mOpen.back();
  mOpen.pop_back();
  mText.append(mOpen.size() * 2, ' ');
  mText += "</" + name + ">\n";
}

std::string Xml::Text() const {
  if (!mOpen.empty()) throw std::logic_error("<" + mOpen.back() + "> left open");
  return mText;
}

std::string Num(int value) { return std::to_string(value); }

// Trims trailing zeros only behind a decimal point, so 2.50 gives "2.5" and 100 with no decimals
// stays "100". With two decimals -0.001 prints as "-0.00", shrinks to "-0" and ends as "0".
std::string Num(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

}  // namespace datagen
