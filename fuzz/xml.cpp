// Hostile XML: the pull parser must end every document with an element stream, a
// clean end or a failure, never a crash or a hang; and where its read blocks end
// must not change what it reads. Each document is read twice: whole, and from a
// source whose reads stop at places the input's last byte chooses, so that blocks
// end inside tags and values, and a short block follows a longer one, without
// documents as long as the reader's block. The two readings must agree.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "files/XMLParser.h"
#include "support/PiecedSource.h"

namespace {

// Everything the parser gives: each element with its line, then the failure.
std::string ReadAll(Kiln::XMLParser& parser, size_t size) {
  std::string out;
  Kiln::XMLElement element;
  size_t count = 0;
  while (parser.NextElement(&element)) {
    out += std::to_string(element.mType) + '|' + element.mValue + '|' + element.mSection + '|' + element.mInstruction +
           '|' + std::to_string(parser.GetCurrentLineNum());
    for (const auto& it : element.mAttributeOrder) out += '|' + it->first + '=' + it->second;
    out += '\n';
    count += element.mAttributes.size();
    if (++count > 4 * size + 16) __builtin_trap();  // more elements than bytes: a loop
  }
  if (parser.HasFailed()) out += "! " + parser.GetErrorText();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string doc(reinterpret_cast<const char*>(data), size - 1);
  Kiln::XMLParser whole;
  if (!whole.OpenSource("fuzz.xml", Kiln::MakeMemorySource(doc.data(), doc.size()))) return 0;
  const std::string expected = ReadAll(whole, doc.size());

  // Pieces of 1 to 300 bytes, drawn from the last byte. The reader looks for a
  // byte-order mark in one read of three bytes, as a source gives fewer only at
  // its end: the first piece holds them.
  std::set<size_t> cuts;
  uint32_t state = data[size - 1] * 2654435761u + 1;
  for (size_t at = 3;;) {
    state = state * 1103515245u + 12345u;
    at += 1 + (state >> 16) % 300;
    if (at >= doc.size()) break;
    cuts.insert(at);
  }
  Kiln::XMLParser pieced;
  if (!pieced.OpenSource("fuzz.xml", std::make_unique<testsupport::PiecedSource>(doc, std::move(cuts)))) return 0;
  if (ReadAll(pieced, doc.size()) != expected) __builtin_trap();
  return 0;
}
