// A small writer for the game's XML files: attributes in double quotes, the few
// entities the game's parser knows, no comments, ASCII only, two-space indent.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace datagen {

using Attributes = std::vector<std::pair<std::string, std::string>>;

class Xml {
 public:
  void Open(const std::string& name, const Attributes& attributes = {});
  void Leaf(const std::string& name, const Attributes& attributes = {});
  void TextElement(const std::string& name, const Attributes& attributes, const std::string& text);
  void Close();
  // The document; every element must be closed.
  std::string Text() const;

  static std::string Escape(const std::string& text);

 private:
  void Start(const std::string& name, const Attributes& attributes);
  std::string mText;
  std::vector<std::string> mOpen;
};

// Numbers as the game's readers take them: plain decimal, "-" for negatives, no
// exponent.
std::string Num(int value);
std::string Num(double value, int decimals = 2);

}  // namespace datagen
