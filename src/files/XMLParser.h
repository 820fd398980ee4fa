#pragma once
// A small, forgiving pull parser for the program's data files: each NextElement
// call returns the next start tag, end tag, text or processing instruction of the
// file (comments are skipped), with the path of the open elements. It is not a
// conforming XML processor: attribute values are delimited by double quotes only,
// runs of white space in text collapse to one space, and only seven named entities
// are known.
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/ByteSource.h"

namespace Kiln {

class XMLElement {
 public:
  enum {
    TYPE_NONE = 0,
    TYPE_START = 1,  // a self-closing tag is a start followed by its end
    TYPE_END = 2,
    TYPE_TEXT = 3,
    TYPE_INSTRUCTION = 4,  // <? ... ?>
    TYPE_COMMENT = 5,      // only while a comment is read; never returned
  };
  using AttributeMap = std::map<std::string, std::string>;

  XMLElement() = default;
  // Copies rebuild the attribute order over their own map.
  XMLElement(const XMLElement& other);
  XMLElement& operator=(const XMLElement& other);

  int mType = TYPE_NONE;
  std::string mSection;      // the open elements, joined with '/'
  std::string mValue;        // element name, or the text
  std::string mInstruction;  // an instruction's text after its name
  AttributeMap mAttributes;
  std::list<AttributeMap::iterator> mAttributeOrder;
};

class XMLParser {
 public:
  XMLParser();
  virtual ~XMLParser();
  XMLParser(const XMLParser&) = delete;
  XMLParser& operator=(const XMLParser&) = delete;

  // Opens a file through the file layer (pack first) and picks the character
  // reader from its byte-order mark.
  bool OpenFile(const std::string& fileName);
  // The same over any byte source (memory, for instance); the name is for messages.
  bool OpenSource(const std::string& name, std::unique_ptr<ByteSource> source);

  // True when an element was read; false at the end of the data or on a failure
  // (HasFailed tells them apart).
  bool NextElement(XMLElement* element);

  bool HasFailed() const { return mHasFailed; }
  std::string GetErrorText() const { return mErrorText; }
  // The failure with what caused it where the text alone would mislead: data
  // that ends at bytes its encoding cannot hold names them ("Unexpected End of
  // File: the bytes C3 28 are not UTF-8"). Otherwise the same as GetErrorText.
  std::string GetErrorReason() const;
  int GetCurrentLineNum() const { return mLineNum; }
  std::string GetFileName() const { return mFileName; }
  // Whether a start tag has been read: data cut short right after its
  // declaration ends without a failure, but holds no document.
  bool HasReadStartTag() const { return mReadStartTag; }

  // Deeper nesting than this is refused: each element carries its whole path.
  static constexpr int kMaxDepth = 256;

  // Whether tags are scanned with 512-bit registers where the processor has
  // them (the default), for tests that compare the two scans; returns the
  // setting before.
  static bool WidestTagScan(bool on);

 protected:
  void Fail(const std::string& text);
  void AddAttribute(XMLElement* element, const std::string& name, const std::string& value);

 private:
  enum class Encoding { Bytes, UTF8, UTF16 };

  int TakeChar() {
    if (!mBufferedText.empty()) {
      unsigned char c = static_cast<unsigned char>(mBufferedText.back());
      mBufferedText.pop_back();
      return c;
    }
    if (mCur >= mEnd && !Refill()) return -1;
    unsigned char c = static_cast<unsigned char>(*mCur++);
    if (c == '\n') ++mLineNum;
    if (c == '\r') return TakeAfterCR();
    return c;
  }
  // A CR LF pair is taken as its LF; a lone CR stays.
  int TakeAfterCR() {
    if (mCur >= mEnd && !Refill()) return '\r';
    if (*mCur != '\n') return '\r';
    ++mCur;
    ++mLineNum;
    return '\n';
  }
  bool Refill();
  bool Overran();
  void TakeRun(std::string* target, bool inQuote, const bool* plain);
  void SkipSpaces();
  bool ReadElement(XMLElement* element);
  bool TryFastElement(XMLElement* element);
  bool FastStartTag(XMLElement* element, const char* p, int lines);
  struct StartTag;
  bool ScanStartTagWide(const char* p, StartTag* tag);
  bool ScanStartTag(const char* p, StartTag* tag);
  template <class Plain, class Quote>
  static bool ScanTagGrammar(const char* p, const char* end, StartTag* tag, Plain plain, Quote quote);
  template <class Bits>
  static bool ScanTagShape(const char* p, const Bits& low, const Bits& high, StartTag* tag);
  bool FastEndTag(XMLElement* element, const char* p, int lines);
  bool FastText(XMLElement* element, const char* p, int lines);
  size_t DecodeRaw(char* out);
  bool ReadCharUTF8(const uint8_t*& p, const uint8_t* end, char32_t* out, bool* error);
  bool ReadCharUTF16(const uint8_t*& p, const uint8_t* end, char32_t* out);
  struct AttributeSpan;
  bool TakeShape(XMLElement* element, const AttributeSpan* spans, int count);
  void ResetElement(XMLElement* element);
  XMLElement::AttributeMap::iterator StoreAttribute(XMLElement* element);
  XMLElement::AttributeMap::iterator InsertAttribute(XMLElement* element, std::string* name, std::string* value);

  std::string mFileName;
  std::string mErrorText;
  int mLineNum = 0;
  std::unique_ptr<ByteSource> mFile;
  bool mHasFailed = false;
  std::string mBufferedText;  // pushed-back characters; the last is taken first
  std::string mSection;
  int mDepth = 0;
  bool mReadStartTag = false;
  Encoding mEncoding = Encoding::Bytes;
  bool mFirstChar = true;        // the byte-order mark is still to be handled
  bool mByteSwap = false;        // UTF-16 data is big-endian
  bool mPendingEnd = false;      // a self-closing tag read from the buffer owes its end
  size_t mPendingName = 0;       // the length of its name, the last of the path
  bool mPendingNameAmp = false;  // and whether the name holds an entity

  // Input: raw bytes from the source, turned into the parser's single-byte text.
  std::vector<uint8_t> mRaw;
  size_t mRawPos = 0, mRawEnd = 0;
  bool mSourceEnded = false;
  bool mDecodeStopped = false;  // an invalid sequence or a broken surrogate ends the data
  bool mReadError = false;      // the data ended at an invalid sequence
  std::string mBadBytes;        // the sequence that stopped the decoding, if any
  std::string mErrorCause;      // said after the failure's text: what ended the data
  bool mTextEnded = false;
  std::unique_ptr<char[]> mText;
  const char* mCur = nullptr;
  const char* mEnd = nullptr;

  // Scratch for the attribute being read, and recycled map and list nodes, so that
  // reading an element allocates nothing once the parser has warmed up.
  std::string mKey, mAttrValue;
  std::vector<XMLElement::AttributeMap::node_type> mSpareNodes;
  std::list<XMLElement::AttributeMap::iterator> mSpareOrder;

  // Whole attribute maps of recent elements, kept with their order lists: the next
  // element with the same names in the same order takes one over and only replaces
  // the values, instead of rebuilding the tree node by node. Each remembers its
  // entries in both orders, to know it again when the caller gives it back.
  static constexpr size_t kMaxShape = 16;
  struct Shape {
    using Entry = XMLElement::AttributeMap::iterator;
    XMLElement::AttributeMap map;
    std::list<Entry> order;
    int count = 0;      // entries held here; 0 while empty or lent out
    int lentCount = 0;  // entries of the map while it is lent out
    Entry byKey[kMaxShape];
    Entry byOrder[kMaxShape];
    bool Holds(const XMLElement::AttributeMap& attributes, const std::list<Entry>& order) const;
    void TakeBack(XMLElement::AttributeMap* attributes, std::list<Entry>* order);
  };
  static constexpr int kShapes = 8;
  Shape mShapes[kShapes];
  int mLentShape = -1;  // the shape the last element was given
  const XMLElement* mLentTo = nullptr;
  int mNextShape = 0;
};

// Entity decoding: &lt; &amp; &gt; &quot; &apos; &nbsp; (a space) and &cr; (a line
// feed); any other name between '&' and ';' becomes '&'.
std::string XMLDecodeString(const std::string& text);
std::u16string XMLDecodeWideString(const std::u16string& text);

}  // namespace Kiln
