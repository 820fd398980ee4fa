/*
 * Turns descriptor text into commands and gives derived classes the conversions for their
 * arguments. Loading strips comments and splits the bytes at ';'. Each command is then tokenized
 * into a value tree and passed to HandleCommand, and the first failure ends the load. Names are
 * not looked up during tokenizing but when a handler asks for a string, list or number vector, so
 * a define must be in mDefines before the command that uses it. Loading leaves mDefines alone, so
 * names carry over from one load to the next.
 */
#include "files/DescParser.h"
#include "files/PakInterface.h"

#include <algorithm>

#include "base/Common.h"

namespace Kiln {

// --- value tree --------------------------------------------------------------------------------

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(other) {
  mElements.reserve(other.mElements.size());
  for (const auto& e : other.mElements) mElements.push_back(e->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
  if (this == &other) return *this;
  // The copy is finished before the old elements are released, so assigning a list from one of its
  // own sublists works.
  ListDataElement copy(other);
  mElements = std::move(copy.mElements);
  return *this;
}

namespace {

// Counts list levels: 0 for a word, 1 for a flat list, 2 for a list such as (1, (2, 3)).
int Depth(const DataElement* value) {
  if (!value->mIsList) return 0;
  int deepest = 0;
  for (const auto& e : static_cast<const ListDataElement*>(value)->mElements)
    deepest = std::max(deepest, Depth(e.get()));
  return deepest + 1;
}

}  // namespace

// --- parser ----------------------------------------------------------------------------------------

DescParser::DescParser() = default;

DescParser::~DescParser() = default;

bool DescParser::Error(const std::string& message) {
  mError = message;
  return false;
}

DataElement* DescParser::FindDefine(const std::string& name) {
  auto it = mDefines.find(StringToUpper(name));
  return it == mDefines.end() ? nullptr : it->second.get();
}

bool DescParser::LoadDescriptor(const std::string& fileName) {
  mCurrentLineNum = 0;
  // Cleared here too, because a file that fails to open never reaches LoadDescriptorSource, and an
  // old message would look like the reason.
  mError.clear();
  std::unique_ptr<ByteSource> source = OpenFileSource(fileName);
  if (!source) return false;
  return LoadDescriptorSource(*source);
}

// Works one character at a time, with all state held outside the block loop, so a quote, comment
// or command may span two reads. Quotes and backslashes stay in the text for the tokenizer; here
// they only decide whether a ';' ends the command.
bool DescParser::LoadDescriptorSource(ByteSource& source) {
  mCurrentLineNum = 0;
  mError.clear();
  mCurrentLine.clear();

  int lineCounter = 0;
  bool atLineStart = true, comment = false, inSingle = false, inDouble = false, escaped = false;
  bool ok = true;
  auto store = [&](char c) {
    // Records the 1-based line of the command's first stored character, so a command spread over
    // several lines is reported where it begins.
    if (mCurrentLine.empty()) mCurrentLineNum = lineCounter + 1;
    mCurrentLine.push_back(c);
  };
  auto endCommand = [&]() {
    if (!mCurrentLine.empty()) ok = ParseDescriptorLine(mCurrentLine);
    mCurrentLine.clear();
    // A ';' counts as a line start, so a '#' after it on the same line begins a comment.
    atLineStart = true;
    comment = inSingle = inDouble = escaped = false;
  };

  // Read in blocks; the per-character rules below are the whole reader.
  char buffer[16 * 1024];
  int n;
  while (ok && (n = source.Read(buffer, int(sizeof(buffer)))) > 0) {
    for (int i = 0; i < n && ok; ++i) {
      const char c = buffer[i];
      if (c == '\r') continue;
      if (c == '\n') ++lineCounter;
      if (comment) {
        if (c == '\n') {
          comment = false;
          atLineStart = true;
        }
        continue;
      }
      if (atLineStart) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        atLineStart = false;
        if (c == '#') {
          comment = true;
          continue;
        }
      }
      if (escaped) {
        // The held backslash and the character after it go in together, and a quote
        // there opens or closes nothing.
        store('\\');
        store(c);
        escaped = false;
        if (c == '\n') atLineStart = true;
        continue;
      }
      if (c == '\\' && (inSingle || inDouble)) {
        escaped = true;
        continue;
      }
      if (c == '\'' && !inDouble)
        inSingle = !inSingle;
      else if (c == '"' && !inSingle)
        inDouble = !inDouble;
      else if (c == ';' && !inSingle && !inDouble) {
        endCommand();
        continue;
      }
      store(c);
      if (c == '\n') atLineStart = true;
    }
  }
  // The last command needs no ';' before the end of the data.
  if (ok) endCommand();
  mCurrentLine.clear();
  // The line number holds only while a command is being handled; Error and HandleCommand must read
  // it then, as it is 0 once the load returns.
  mCurrentLineNum = 0;
  return ok;
}

bool DescParser::ParseDescriptorLine(const std::string& text) {
  ListDataElement list;
  if (!ParseToList(text, &list, false, nullptr)) return false;
  // Text of separators alone gives no elements and counts as an empty command, not an error.
  if (list.mElements.empty()) return true;
  if (list.mElements[0]->mIsList) return Error("Missing Command");
  return HandleCommand(list);
}

// When index is given, parsing starts there (a negative value counts as 0) and it receives the
// position where parsing stopped, on failure as well.
bool DescParser::ParseToList(const std::string& text, ListDataElement* list, bool inList, int* index) {
  size_t at = index ? size_t(std::max(0, *index)) : 0;
  bool ok = ParseToListAt(text, list, inList, &at, 0);
  if (index) *index = int(at);
  return ok;
}

// Recursive tokenizer: each '(' starts a call that fills a sublist and returns just past its ')',
// with the shared index carrying the position back. For example, set x (1, 2) gives the words set
// and x and a list of two.
bool DescParser::ParseToListAt(const std::string& text, ListDataElement* list, bool inList, size_t* index, int depth) {
  SingleDataElement* token = nullptr;
  bool inSingle = false, inDouble = false, escape = false;
  auto append = [&](char c) {
    // The list owns the token; this pointer only marks the one being extended. It stays valid when
    // the vector grows, because the elements are held by pointer.
    if (token == nullptr) {
      auto made = std::make_unique<SingleDataElement>();
      token = made.get();
      list->mElements.push_back(std::move(made));
    }
    token->mString.push_back(c);
  };

  while (*index < text.size()) {
    const char c = text[(*index)++];
    // An escaped character joins the token as plain text, so it cannot open a quote or list or
    // separate words. The backslash itself is dropped.
    if (escape) {
      escape = false;
      append(c);
      continue;
    }
    if (c == '\\') {
      escape = true;
      continue;
    }
    if (c == '\'' && !inDouble) {
      inSingle = !inSingle;
      // The quote marks stay in the token, because ResolveListAt later tells a string from a name
      // by its first character.
      append(c);
      continue;
    }
    if (c == '"' && !inSingle) {
      inDouble = !inDouble;
      append(c);
      continue;
    }
    if (inSingle || inDouble) {
      append(c);
      continue;
    }
    if (c == ')') {
      if (inList) return true;
      return Error("Unexpected List End");
    }
    if (c == '(') {
      // A list must be separated from the word before it: "a (1)" parses, "a(1)" is an error.
      if (token != nullptr) return Error("Unexpected List Start");
      if (depth >= kMaxListDepth) return Error("Lists Nested Too Deep");
      auto sub = std::make_unique<ListDataElement>();
      if (!ParseToListAt(text, sub.get(), true, index, depth + 1)) return false;
      list->mElements.push_back(std::move(sub));
      continue;
    }
    // Runs of separators collapse, so "1,,2" gives two elements and no empty one between them.
    if (c == ' ' || c == '\t' || c == '\n' || c == ',') {
      token = nullptr;
      continue;
    }
    append(c);
  }
  if (inSingle) return Error("Unterminated Single Quotes");
  if (inDouble) return Error("Unterminated Double Quotes");
  if (inList) return Error("Unterminated List");
  return true;
}

// Only the first character is examined, so this separates literals from names without checking
// that a number is well formed.
bool DescParser::IsImmediate(const std::string& token) {
  if (token.empty()) return false;
  char c = token[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '\'' || c == '"';
}

// Drops the enclosing quotes and turns a doubled quote into one: 'it''s' becomes it's. The other
// kind of quote is ordinary text, and an unquoted token comes back unchanged.
std::string DescParser::Unquote(const std::string& token) {
  if (token.empty() || (token[0] != '\'' && token[0] != '"')) return token;
  const char q = token[0];
  std::string out;
  bool previousWasQ = false;
  for (char c : token) {
    if (c != q) {
      out.push_back(c);
      previousWasQ = false;
    } else {
      if (previousWasQ) out.push_back(c);
      previousWasQ = true;
    }
  }
  return out;
}

bool DescParser::ResolveList(const ListDataElement* source, ListDataElement* target) {
  return ResolveListAt(source, target, 0);
}

// Appends to target as it goes, so a failure leaves it partly filled; callers that must keep their
// old contents resolve into a temporary.
bool DescParser::ResolveListAt(const ListDataElement* source, ListDataElement* target, int depth) {
  if (depth > kMaxListDepth) return Error("Lists Nested Too Deep");
  for (const auto& e : source->mElements) {
    if (e->mIsList) {
      auto sub = std::make_unique<ListDataElement>();
      ListDataElement* into = sub.get();
      target->mElements.push_back(std::move(sub));
      if (!ResolveListAt(static_cast<const ListDataElement*>(e.get()), into, depth + 1)) return false;
      continue;
    }
    const std::string& text = static_cast<const SingleDataElement*>(e.get())->mString;
    if (text.empty()) continue;
    if (text[0] == '\'' || text[0] == '"') {
      target->mElements.push_back(std::make_unique<SingleDataElement>(Unquote(text)));
    } else if (IsImmediate(text)) {
      target->mElements.push_back(std::make_unique<SingleDataElement>(text));
    } else if (DataElement* define = FindDefine(text)) {
      // Defines built from defines must not grow without bound either.
      if (depth + Depth(define) > kMaxListDepth) return Error("Lists Nested Too Deep");
      // A list define goes in as one nested element, not spliced into the surrounding list. The
      // copy keeps target independent of mDefines.
      target->mElements.push_back(define->Duplicate());
    } else {
      return Error("Unable to Dereference \"" + text + "\"");
    }
  }
  return true;
}

std::string DescParser::DataElementToString(const DataElement* value) {
  if (!value->mIsList) return static_cast<const SingleDataElement*>(value)->mString;
  std::string out = "(";
  const auto& elements = static_cast<const ListDataElement*>(value)->mElements;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out += ", ";
    out += DataElementToString(elements[i].get());
  }
  return out + ")";
}

// An undefined word is returned as its own text, unlike in ResolveList, where it is an error. A
// list gives false without setting a message.
bool DescParser::DataToString(const DataElement* value, std::string* out) {
  out->clear();
  if (value->mIsList) return false;
  const std::string& text = static_cast<const SingleDataElement*>(value)->mString;
  if (DataElement* define = FindDefine(text)) {
    if (define->mIsList) return false;
    *out = Unquote(static_cast<SingleDataElement*>(define)->mString);
    return true;
  }
  *out = Unquote(text);
  return true;
}

// Accepts a list written in place, which is resolved first, or the name of a list define, whose
// elements are taken as stored. Nested lists are refused, since the result is flat.
bool DescParser::DataToStringVector(const DataElement* value, std::vector<std::string>* out) {
  out->clear();
  ListDataElement resolved;
  const ListDataElement* items = &resolved;
  if (value->mIsList) {
    if (!ResolveList(static_cast<const ListDataElement*>(value), &resolved)) return false;
  } else {
    const std::string& name = static_cast<const SingleDataElement*>(value)->mString;
    DataElement* define = FindDefine(name);
    if (define == nullptr) return Error("Unable to Dereference \"" + name + "\"");
    if (!define->mIsList) return false;
    items = static_cast<const ListDataElement*>(define);
  }
  for (const auto& e : items->mElements) {
    if (e->mIsList) {
      out->clear();
      return false;
    }
    out->push_back(static_cast<const SingleDataElement*>(e.get())->mString);
  }
  return true;
}

bool DescParser::DataToList(const DataElement* value, ListDataElement* out) {
  if (value->mIsList) {
    ListDataElement resolved;
    if (!ResolveList(static_cast<const ListDataElement*>(value), &resolved)) return false;
    // Swapped in only after everything resolved, so a failure leaves out untouched.
    std::swap(out->mElements, resolved.mElements);
    return true;
  }
  DataElement* define = FindDefine(static_cast<const SingleDataElement*>(value)->mString);
  if (define == nullptr || !define->mIsList) return false;
  *out = *static_cast<const ListDataElement*>(define);
  return true;
}

bool DescParser::DataToIntVector(const DataElement* value, std::vector<int>* out) {
  out->clear();
  std::vector<std::string> texts;
  if (!DataToStringVector(value, &texts)) return false;
  for (const std::string& t : texts) {
    int v = 0;
    // On failure, out keeps the numbers converted before the bad one, so callers must go by the
    // return value.
    if (!StringToInt(t, &v)) return false;
    out->push_back(v);
  }
  return true;
}

bool DescParser::DataToDoubleVector(const DataElement* value, std::vector<double>* out) {
  out->clear();
  std::vector<std::string> texts;
  if (!DataToStringVector(value, &texts)) return false;
  for (const std::string& t : texts) {
    double v = 0;
    if (!StringToDouble(t, &v)) return false;
    out->push_back(v);
  }
  return true;
}

}  // namespace Kiln
