#pragma once
// The descriptor language: commands of a word and arguments, ended by ';'; arguments
// are words, numbers, quoted strings or lists in parentheses, and names defined by
// earlier commands. This is the generic half: the value tree, the reader that
// splits a file into commands, the tokenizer and the conversions with names
// dereferenced. What a command means is the derived class's business.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/ByteSource.h"

namespace Kiln {

class DataElement {
 public:
  DataElement() = default;
  virtual ~DataElement() = default;
  virtual std::unique_ptr<DataElement> Duplicate() const = 0;  // a deep copy

  bool mIsList = false;

 protected:
  DataElement(const DataElement&) = default;
  DataElement& operator=(const DataElement&) = default;
};

class SingleDataElement : public DataElement {
 public:
  SingleDataElement() = default;
  explicit SingleDataElement(const std::string& text) : mString(text) {}
  SingleDataElement(const SingleDataElement&) = default;
  std::unique_ptr<DataElement> Duplicate() const override { return std::make_unique<SingleDataElement>(*this); }

  std::string mString;  // the token as written, quotes included
};

class ListDataElement : public DataElement {
 public:
  ListDataElement() { mIsList = true; }
  ListDataElement(const ListDataElement& other);
  ListDataElement& operator=(const ListDataElement& other);
  std::unique_ptr<DataElement> Duplicate() const override { return std::make_unique<ListDataElement>(*this); }

  std::vector<std::unique_ptr<DataElement>> mElements;
};

using DataElementMap = std::map<std::string, std::unique_ptr<DataElement>>;

class DescParser {
 public:
  DescParser();
  virtual ~DescParser();
  DescParser(const DescParser&) = delete;
  DescParser& operator=(const DescParser&) = delete;

  // Stores the message and returns false; derived classes add their context.
  virtual bool Error(const std::string& message);
  // The define of that name (any letter case), owned by the map; null when none.
  virtual DataElement* FindDefine(const std::string& name);
  // Element 0 is the command word, the rest its arguments; false stops the load.
  virtual bool HandleCommand(const ListDataElement& params) = 0;

  // Reads a file (pack first) command by command; false when it cannot be opened
  // (with no error message) or a command fails (the rest is not read).
  bool LoadDescriptor(const std::string& fileName);
  // The same over any byte source.
  bool LoadDescriptorSource(ByteSource& source);
  bool ParseDescriptorLine(const std::string& text);
  bool ParseToList(const std::string& text, ListDataElement* list, bool inList, int* index);

  bool IsImmediate(const std::string& token);
  std::string Unquote(const std::string& token);
  bool ResolveList(const ListDataElement* source, ListDataElement* target);
  std::string DataElementToString(const DataElement* value);
  bool DataToString(const DataElement* value, std::string* out);
  bool DataToStringVector(const DataElement* value, std::vector<std::string>* out);
  bool DataToList(const DataElement* value, ListDataElement* out);
  bool DataToIntVector(const DataElement* value, std::vector<int>* out);
  bool DataToDoubleVector(const DataElement* value, std::vector<double>* out);

  // Lists nest at most this deep, so hostile files cannot exhaust the stack.
  static constexpr int kMaxListDepth = 64;

  int mCmdSepFlags = 1;  // 1: a ';' outside quotes ends a command
  std::string mError;
  int mCurrentLineNum = 0;
  std::string mCurrentLine;
  DataElementMap mDefines;  // keys upper-case

 private:
  bool ParseToListAt(const std::string& text, ListDataElement* list, bool inList, size_t* index, int depth);
  bool ResolveListAt(const ListDataElement* source, ListDataElement* target, int depth);
};

}  // namespace Kiln
