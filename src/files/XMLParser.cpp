// The XML reader: elements one at a time from a file, the pack or any byte source.
//
// Sections, in order:
//   elements; opening; character input; elements; the common shapes, straight from the block.
#include "files/XMLParser.h"
#include "files/PakInterface.h"

#include <cstring>

#include "base/Common.h"
#include "platform/CodePage.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/WideClones.h"
#if KILN_HAS_WIDEST
#include <immintrin.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define KILN_CHECKED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KILN_CHECKED_BUILD 1
#endif
#endif

namespace Kiln {

namespace {

constexpr size_t kChunk = 64 * 1024;
// Bytes after the text block that a copy may read along with it, never used.
constexpr size_t kSlack = 16;

// Characters that are ordinary wherever they stand outside quotes in a tag, or in
// text: they take no other path than being appended.
struct PlainTable {
  bool tag[256];
  bool text[256];
  constexpr PlainTable() : tag(), text() {
    for (int c = 33; c < 256; ++c) {
      const bool markup = c == '"' || c == '<' || c == '>';
      text[c] = !markup;
      tag[c] = !markup && c != '/' && c != '?' && c != '=';
    }
  }
};
constexpr PlainTable kPlain;

// White space as the C runtime's isspace sees it in the default locale.
const bool* const kPlainInTag = kPlain.tag;
const bool* const kPlainInText = kPlain.text;

inline bool IsSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Sixteen bytes at a time, where the processor has the registers: a bit per byte
// of p[0..15] that stops a scan. Tags stop at '/', '?' and '=' as well as at what
// stops text: bytes below 33, '"', '<' and '>'. The same sets as the tables above.
#ifdef __SSE2__
inline uint32_t EqualMask(__m128i v, char c) {
  return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
inline __m128i Equal(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
template <bool InTag>
inline uint32_t StopMask(__m128i v) {
  // The compares are joined in the vector unit: one mask to move out. Bytes below 33
  // by a signed compare with the sign bit flipped; in a tag '<', '=', '>' and '?' are
  // the four bytes from 60 on, one unsigned range test.
  const __m128i below33 = _mm_cmplt_epi8(_mm_xor_si128(v, _mm_set1_epi8(char(0x80))), _mm_set1_epi8(char(33 ^ 0x80)));
  __m128i stop = _mm_or_si128(below33, Equal(v, '"'));
  if constexpr (InTag) {
    const __m128i from60 = _mm_sub_epi8(v, _mm_set1_epi8(60));
    stop =
        _mm_or_si128(stop, _mm_or_si128(Equal(v, '/'), _mm_cmpeq_epi8(_mm_min_epu8(from60, _mm_set1_epi8(3)), from60)));
  } else {
    stop = _mm_or_si128(stop, _mm_or_si128(Equal(v, '<'), Equal(v, '>')));
  }
  return uint32_t(_mm_movemask_epi8(stop));
}
inline int FirstBit(uint32_t mask) { return __builtin_ctz(mask); }
inline uint32_t BitsBelow(uint32_t mask) { return (mask & (0u - mask)) - 1; }
#endif

// Skips the characters that a table calls plain, noting whether an entity may start
// among them, so that strings without one need no second look.
template <bool InTag>
inline const char* SkipPlain(const char* p, const char* end, bool* amp) {
  bool any = false;
#ifdef __SSE2__
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const uint32_t stop = StopMask<InTag>(v), ampersands = EqualMask(v, '&');
    if (stop != 0) {
      *amp |= any || (ampersands & BitsBelow(stop)) != 0;
      return p + FirstBit(stop);
    }
    any |= ampersands != 0;
    p += 16;
  }
#endif
  const bool* plain = InTag ? kPlainInTag : kPlainInText;
  while (p < end && plain[static_cast<unsigned char>(*p)]) {
    any |= *p == '&';
    ++p;
  }
  *amp |= any;
  return p;
}

// The end of a run of text that goes in as it stands: it stops at markup, at control
// characters and at white space, except a single space between two plain characters.
inline const char* SkipTextRun(const char* p, const char* end, bool* amp) {
#ifdef __SSE2__
  bool any = false;
  // Each block is looked at with the byte after it, to know whether a space is single.
  while (end - p >= 17) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const uint32_t stop = StopMask<false>(v), stopNext = StopMask<false>(next);
    const uint32_t ends = stop & ~(EqualMask(v, ' ') & ~stopNext);
    const uint32_t ampersands = EqualMask(v, '&');
    if (ends != 0) {
      *amp |= any || (ampersands & BitsBelow(ends)) != 0;
      return p + FirstBit(ends);
    }
    any |= ampersands != 0;
    p += 16;
  }
  *amp |= any;
#endif
  p = SkipPlain<false>(p, end, amp);
  while (end - p >= 2 && p[0] == ' ' && kPlainInText[static_cast<unsigned char>(p[1])])
    p = SkipPlain<false>(p + 1, end, amp);
  return p;
}

// The closing quote of an attribute value at or after p, or end; counts the line
// feeds before it and notes whether an entity may start before it.
inline const char* FindQuote(const char* p, const char* end, int* lines, bool* amp) {
#ifdef __SSE2__
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const uint32_t quote = EqualMask(v, '"');
    const uint32_t before = quote != 0 ? BitsBelow(quote) : 0xFFFF;
    for (uint32_t feeds = EqualMask(v, '\n') & before; feeds != 0; feeds &= feeds - 1) ++*lines;
    *amp |= (EqualMask(v, '&') & before) != 0;
    if (quote != 0) return p + FirstBit(quote);
    p += 16;
  }
#endif
  while (p < end && *p != '"') {
    *lines += *p == '\n';
    *amp |= *p == '&';
    ++p;
  }
  return p;
}

// Names are a few bytes long: word compares, overlapping at the end, beat a
// library call and a byte loop.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  auto word8 = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  auto word4 = [](const char* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
  };
  if (n >= 8) {
    for (size_t k = 0; k + 8 < n; k += 8)
      if (word8(a + k) != word8(b + k)) return false;
    return word8(a + n - 8) == word8(b + n - 8);
  }
  if (n >= 4) return word4(a) == word4(b) && word4(a + n - 4) == word4(b + n - 4);
  for (size_t k = 0; k < n; ++k)
    if (a[k] != b[k]) return false;
  return true;
}

// Names, values and paths are mostly a few bytes long, and the string that takes one
// mostly held one as long before: such copies are a few word moves in place of a
// library call.
inline void Assign(std::string* target, const char* from, size_t n) {
  if (n > 32 || n > target->size()) {
    target->assign(from, n);
    return;
  }
  char* to = target->data();
  if (n >= 16) {
#ifdef __SSE2__
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), b);
#else
    std::memcpy(to, from, n);
#endif
  } else if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
  target->erase(n);
}

// A copy out of the text block, whose slack lets a short value's bytes be read
// from any position in it. Values are mostly short, and their lengths vary from
// one to the next: a fixed-size copy costs no branch on the length, where the
// word copies above often take the wrong one. The string is first made that long
// (inside the standard library's short-string buffer, so without allocating), so
// that the copy writes only its own characters; those past n are cut off at once.
constexpr size_t kShortValue = 15;
inline void AssignFromBlock(std::string* target, const char* from, size_t n) {
  if (n > kShortValue) {
    Assign(target, from, n);
    return;
  }
  if (target->size() < kShortValue) target->resize(kShortValue);
  std::memcpy(target->data(), from, kShortValue);
  target->erase(n);
}

// Skips white space from p, counting line feeds; runs of it between elements are
// a line end and an indent, often longer than a few bytes.
inline const char* SkipSpace(const char* p, const char* end, int* lines) {
#ifdef __SSE2__
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // White space is ' ' or 9-13.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(_mm_sub_epi8(v, _mm_set1_epi8(9)), _mm_set1_epi8(4)),
                                           _mm_sub_epi8(v, _mm_set1_epi8(9)));
    const uint32_t space = uint32_t(_mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))));
    const uint32_t stop = ~space & 0xFFFF;
    const uint32_t before = stop != 0 ? BitsBelow(stop) : 0xFFFF;
    for (uint32_t feeds = EqualMask(v, '\n') & before; feeds != 0; feeds &= feeds - 1) ++*lines;
    if (stop != 0) return p + FirstBit(stop);
    p += 16;
  }
#endif
  while (p < end && IsSpace(static_cast<unsigned char>(*p))) {
    *lines += *p == '\n';
    ++p;
  }
  return p;
}

// A character of the code page is its byte; any other keeps its low 8 bits.
// Where those would read as an ASCII byte (U+043C to '<', U+0420 to a blank)
// the top bit is set as well: no character of the content can become markup
// or white space.
inline char Narrow(char32_t c) {
  if (c < 0x80) return char(c);
  const int byte = platform::UnicodeToByte(c, 0);
  if (byte != 0) return char(byte);
  return char((c & 0xFF) | 0x80);
}

template <typename Str>
void DecodeEntities(const Str& in, Str* out) {
  using Ch = typename Str::value_type;
  out->clear();
  out->reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    Ch c = in[i];
    if (c != Ch('&')) {
      // The run up to the next '&' goes in whole.
      size_t next = in.find(Ch('&'), i);
      if (next == Str::npos) next = in.size();
      out->append(in, i, next - i);
      i = next;
      continue;
    }
    size_t semi = in.find(Ch(';'), i + 1);
    if (semi == Str::npos) {
      out->push_back(c);
      ++i;
      continue;
    }
    // Chosen by length first: names that may match are compared, no others.
    auto is = [&](const char* name, size_t n) {
      for (size_t k = 0; k < n; ++k)
        if (in[i + 1 + k] != Ch(static_cast<unsigned char>(name[k]))) return false;
      return true;
    };
    Ch r = Ch('&');
    switch (semi - i - 1) {
      case 2:
        if (is("lt", 2))
          r = Ch('<');
        else if (is("gt", 2))
          r = Ch('>');
        else if (is("cr", 2))
          r = Ch('\n');
        break;
      case 3:
        if (is("amp", 3)) r = Ch('&');
        break;
      case 4:
        if (is("quot", 4))
          r = Ch('"');
        else if (is("apos", 4))
          r = Ch('\'');
        else if (is("nbsp", 4))
          r = Ch(' ');
        break;
      default: break;
    }
    out->push_back(r);
    i = semi + 1;
  }
}

// A CR LF pair becomes its LF, so that lines end alike in every file; a lone CR stays.
void DropPairedCR(std::string* s) {
  char* const data = s->data();
  const size_t n = s->size();
  size_t w = 0;
  for (size_t i = 0; i < n; ++i)
    if (data[i] != '\r' || i + 1 == n || data[i + 1] != '\n') data[w++] = data[i];
  s->resize(w);
}

// The same decoding over the string's own bytes: a reference is never longer than
// what it stands for, so the output never overtakes the input, and nothing is
// allocated. Most strings hold no '&' and are left alone.
// The first c in [p, end), or end. Names, values and text runs are short: a scan here
// costs less than the call to the library's.
inline const char* FindByte(const char* p, const char* end, char c) {
#ifdef __SSE2__
  while (end - p >= 16) {
    const uint32_t hits = EqualMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), c);
    if (hits != 0) return p + FirstBit(hits);
    p += 16;
  }
#endif
  while (p < end && *p != c) ++p;
  return p;
}

// The functions every element goes through are marked hot: the linker keeps
// them together, apart from the rest of the program, so that their speed does
// not shift by a few per cent whenever unrelated code before them changes size.
[[gnu::hot]] void DecodeInPlace(std::string* s) {
  char* const data = s->data();
  const char* const end = data + s->size();
  const char* r = FindByte(data, end, '&');
  if (r == end) return;
  char* w = data + (r - data);
  while (r < end) {
    if (*r != '&') {
      const char* next = FindByte(r, end, '&');
      std::memmove(w, r, size_t(next - r));
      w += next - r;
      r = next;
      continue;
    }
    const char* semi = FindByte(r + 1, end, ';');
    if (semi == end) {
      // No ';' follows this '&', so none follows any later one: the rest stays as written.
      std::memmove(w, r, size_t(end - r));
      w += end - r;
      break;
    }
    const char* name = r + 1;
    char c = '&';
    switch (semi - name) {
      case 2:
        if (name[0] == 'l' && name[1] == 't')
          c = '<';
        else if (name[0] == 'g' && name[1] == 't')
          c = '>';
        else if (name[0] == 'c' && name[1] == 'r')
          c = '\n';
        break;
      case 3: break;  // "amp" and any other three letters are '&' alike
      case 4:
        if (std::memcmp(name, "quot", 4) == 0)
          c = '"';
        else if (std::memcmp(name, "apos", 4) == 0)
          c = '\'';
        else if (std::memcmp(name, "nbsp", 4) == 0)
          c = ' ';
        break;
      default: break;
    }
    *w++ = c;
    r = semi + 1;
  }
  s->resize(size_t(w - data));
}

}  // namespace

std::string XMLDecodeString(const std::string& text) {
  std::string out;
  DecodeEntities(text, &out);
  return out;
}

std::u16string XMLDecodeWideString(const std::u16string& text) {
  std::u16string out;
  DecodeEntities(text, &out);
  return out;
}

// --- elements ------------------------------------------------------------------------------

XMLElement::XMLElement(const XMLElement& other)
    : mType(other.mType),
      mSection(other.mSection),
      mValue(other.mValue),
      mInstruction(other.mInstruction),
      mAttributes(other.mAttributes) {
  for (const auto& it : other.mAttributeOrder) mAttributeOrder.push_back(mAttributes.find(it->first));
}

XMLElement& XMLElement::operator=(const XMLElement& other) {
  if (this != &other) {
    XMLElement copy(other);
    mType = copy.mType;
    mSection = std::move(copy.mSection);
    mValue = std::move(copy.mValue);
    mInstruction = std::move(copy.mInstruction);
    mAttributes = std::move(copy.mAttributes);  // iterators stay valid on move
    mAttributeOrder = std::move(copy.mAttributeOrder);
  }
  return *this;
}

// --- opening ---------------------------------------------------------------------------------

XMLParser::XMLParser() = default;
XMLParser::~XMLParser() = default;

bool XMLParser::OpenFile(const std::string& fileName) {
  // Binary: the reader handles line ends itself, the same for the pack and the
  // disk, and UTF-16 text must reach it untouched.
  std::unique_ptr<ByteSource> source = OpenFileSource(fileName);
  if (!source) {
    mLineNum = 0;
    Fail("Unable to open file " + fileName);
    return false;
  }
  return OpenSource(fileName, std::move(source));
}

bool XMLParser::OpenSource(const std::string& name, std::unique_ptr<ByteSource> source) {
  uint8_t head[3] = {0, 0, 0};
  int got = source->Read(head, 3);
  source->Seek(0);
  mEncoding = Encoding::Bytes;
  if (got >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
    mEncoding = Encoding::UTF16;
  else if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
    mEncoding = Encoding::UTF8;

  mFile = std::move(source);
  mFileName = name;
  mSection.clear();
  mDepth = 0;
  mReadStartTag = false;
  mLineNum = 1;
  mHasFailed = false;
  mErrorText.clear();
  mFirstChar = true;
  mByteSwap = false;
  mPendingEnd = false;
  mBufferedText.clear();
  // Plain bytes go straight to the text block; only decoded input needs the raw one.
  if (mEncoding == Encoding::Bytes)
    mRaw.clear();
  else
    mRaw.assign(kChunk + 8, 0);
  mRawPos = mRawEnd = 0;
  mSourceEnded = mDecodeStopped = mReadError = mTextEnded = false;
  mBadBytes.clear();
  mErrorCause.clear();
  // Never read before it is written: left uninitialised.
  if (!mText) mText.reset(new char[kChunk + kSlack]);
  mCur = mEnd = mText.get();
  return true;
}

void XMLParser::Fail(const std::string& text) {
  mHasFailed = true;
  mErrorText = text;
}

std::string XMLParser::GetErrorReason() const {
  return mErrorCause.empty() ? mErrorText : mErrorText + ": " + mErrorCause;
}

namespace {

// The bytes of a UTF-8 sequence that failed at p: the lead and its continuation
// bytes up to the first that is none, at most as many as the lead announces.
std::string BrokenUtf8(const uint8_t* p, const uint8_t* end) {
  const uint8_t lead = *p;
  const int length = (lead & 0xE0) == 0xC0   ? 2
                     : (lead & 0xF0) == 0xE0 ? 3
                     : (lead & 0xF8) == 0xF0 ? 4
                     : (lead & 0xFC) == 0xF8 ? 5
                                             : 1;
  std::string bytes(1, char(lead));
  for (int k = 1; k < length && p + k < end; ++k) {
    bytes.push_back(char(p[k]));
    if ((p[k] & 0xC0) != 0x80) break;
  }
  return bytes;
}

}  // namespace

// --- character input -------------------------------------------------------------------------

bool XMLParser::ReadCharUTF8(const uint8_t*& p, const uint8_t* end, char32_t* out, bool* error) {
  *error = true;
  const uint8_t lead = *p;
  int length;
  char32_t value;
  if (lead < 0x80) {
    ++p;
    *out = lead;
    *error = false;
    return true;
  }
  if ((lead & 0xC0) != 0xC0) return false;
  if ((lead & 0xE0) == 0xC0)
    length = 2, value = lead & 0x1F;
  else if ((lead & 0xF0) == 0xE0)
    length = 3, value = lead & 0x0F;
  else if ((lead & 0xF8) == 0xF0)
    length = 4, value = lead & 0x07;
  else if ((lead & 0xFC) == 0xF8)
    length = 5, value = lead & 0x03;
  else
    return false;
  if (end - p < length) {
    *error = false;  // incomplete: the caller waits for more data or reports the cut
    return false;
  }
  for (int k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return false;
    value = value * 64 + (p[k] & 0x3F);
  }
  const uint8_t c1 = p[1];
  if ((length == 2 && (lead & 0x3E) == 0) || (length == 3 && (lead & 0x1F) == 0 && (c1 & 0x20) == 0) ||
      (length == 4 && (lead & 0x0F) == 0 && (c1 & 0x30) == 0) ||
      (length == 5 && (lead & 0x07) == 0 && (c1 & 0x38) == 0))
    return false;
  if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF) return false;
  p += length;
  *out = value;
  *error = false;
  return true;
}

bool XMLParser::ReadCharUTF16(const uint8_t*& p, const uint8_t* end, char32_t* out) {
  auto unit = [&](const uint8_t* q) {
    char16_t u = char16_t(q[0] | (q[1] << 8));
    return mByteSwap ? char16_t((u >> 8) | (u << 8)) : u;
  };
  if (end - p < 2) return false;
  char16_t u = unit(p);
  if (u < 0xD800 || u > 0xDFFF) {
    p += 2;
    *out = u;
    return true;
  }
  if (end - p < 4) return false;
  char16_t v = unit(p + 2);
  if (v < 0xDC00 || v > 0xDFFF || u > 0xDBFF) {
    mDecodeStopped = true;  // a surrogate that is not completed ends the data
    mBadBytes.assign(reinterpret_cast<const char*>(p), 4);
    return false;
  }
  p += 4;
  *out = 0x10000 + ((char32_t(u) & 0x3FF) << 10) + (v & 0x3FF);
  return true;
}

size_t XMLParser::DecodeRaw(char* out) {
  // Fill the raw buffer behind what is left of the last read.
  if (mRawPos > 0) {
    std::memmove(mRaw.data(), mRaw.data() + mRawPos, mRawEnd - mRawPos);
    mRawEnd -= mRawPos;
    mRawPos = 0;
  }
  if (!mSourceEnded) {
    int n = mFile->Read(mRaw.data() + mRawEnd, int(kChunk - mRawEnd));
    if (n <= 0)
      mSourceEnded = true;
    else
      mRawEnd += size_t(n);
  }
  const uint8_t* p = mRaw.data();
  const uint8_t* end = p + mRawEnd;
  char* o = out;
  if (mEncoding == Encoding::UTF16) {
    if (mFirstChar && end - p >= 2) {
      mFirstChar = false;
      char16_t u = char16_t(p[0] | (p[1] << 8));
      if (u == 0xFEFF)
        p += 2;
      else if (u == 0xFFFE)
        mByteSwap = true, p += 2;
    }
    char32_t c;
    while (!mDecodeStopped && ReadCharUTF16(p, end, &c)) *o++ = Narrow(c);
  } else {
    char32_t c;
    bool error = false;
    while (p < end) {
      if (*p < 0x80) {  // plain ASCII needs no decoding
        *o++ = char(*p++);
        continue;
      }
      if (!ReadCharUTF8(p, end, &c, &error)) break;
      if (c == 0xFEFF && mFirstChar) {
        mFirstChar = false;
        continue;
      }
      *o++ = Narrow(c);
    }
    if (error || (p < end && mSourceEnded)) {
      // An invalid sequence, or one cut off by the end of the file.
      mDecodeStopped = true;
      mReadError = true;
      mBadBytes = BrokenUtf8(p, end);
    }
  }
  mRawPos = size_t(p - mRaw.data());
  if (mSourceEnded && mRawPos == mRawEnd) mDecodeStopped = true;
  if (mEncoding == Encoding::UTF16 && mSourceEnded) mDecodeStopped = true;  // an odd last byte is dropped
  return size_t(o - out);
}

// A quick reader that misjudged a tag's end would leave the cursor past the data,
// where a step-wise read would never meet the end again: the reading stops there.
bool XMLParser::Overran() {
  if (mCur <= mEnd) return false;
  Fail("Read Past the End of the Data");
  mTextEnded = true;
  return true;
}

bool XMLParser::Refill() {
  if (Overran()) return false;
  // Line ends are left as they are here: a CR is white space wherever the quick readers
  // look, and the pairs that matter (in values and in what the reader below takes) drop
  // their CR there.
  while (!mTextEnded) {
    char* out = mText.get();
    size_t produced;
    bool ended;
    if (mEncoding == Encoding::Bytes) {
      int n = mFile->Read(out, int(kChunk));
      produced = n > 0 ? size_t(n) : 0;
      ended = n <= 0;
    } else {
      produced = DecodeRaw(out);
      ended = mDecodeStopped;
    }
    mCur = out;
    mEnd = out + produced;
#ifdef KILN_CHECKED_BUILD
    // The bytes after the data are never part of it: in sanitized builds (the
    // fuzz targets, the checked tests) they read as markup, so that a scan which
    // strays there reads otherwise than one given the same data in other blocks.
    std::memset(out + produced, '>', kSlack);
#endif
    if (produced > 0) return true;
    if (ended) mTextEnded = true;
  }
  return false;
}

// --- elements ----------------------------------------------------------------------------------

void XMLParser::SkipSpaces() {
  // Further white space outside quotes changes nothing once a space is pending.
  if (!mBufferedText.empty()) return;
  const char* p = mCur;
  while (p < mEnd && IsSpace(static_cast<unsigned char>(*p))) {
    if (*p == '\n') ++mLineNum;
    ++p;
  }
  mCur = p;
}

void XMLParser::TakeRun(std::string* target, bool inQuote, const bool* plain) {
  // The characters that would take the same path one at a time go in together.
  if (!mBufferedText.empty()) return;
  const char* p = mCur;
  if (inQuote) {
    // Values are short: a plain loop beats a library search here.
    while (p < mEnd && *p != '"' && *p != '\r') {
      if (*p == '\n') ++mLineNum;
      ++p;
    }
  } else {
    while (p < mEnd && plain[static_cast<unsigned char>(*p)]) ++p;
  }
  target->append(mCur, size_t(p - mCur));
  mCur = p;
}

[[gnu::hot]] void XMLParser::ResetElement(XMLElement* element) {
  element->mType = XMLElement::TYPE_NONE;
  Assign(&element->mSection, mSection.data(), mSection.size());
  // The name or text is left for the reader that fills it: the quick one copies over
  // it, the other starts from empty.
  element->mInstruction.clear();
  auto& attributes = element->mAttributes;
  auto& order = element->mAttributeOrder;
  const int lent = mLentShape;
  mLentShape = -1;
  if (attributes.empty()) {
    if (!order.empty()) mSpareOrder.splice(mSpareOrder.end(), order);
    return;
  }
  // The map lent out for the last element usually comes back as it went: it goes
  // home at the price of one walk over its entries.
  if (lent >= 0 && mLentTo == element && mShapes[lent].Holds(attributes, order)) {
    mShapes[lent].TakeBack(&attributes, &order);
    return;
  }
  // Otherwise the map is kept whole when its order list names each of its entries
  // once (the caller may have changed either); the entries are found by iterator
  // alone, as an order entry may no longer point into the map.
  if (attributes.size() <= kMaxShape && order.size() == attributes.size()) {
    Shape::Entry byKey[kMaxShape], byOrder[kMaxShape];
    size_t n = 0;
    for (auto it = attributes.begin(); it != attributes.end(); ++it) byKey[n++] = it;
    uint32_t seen = 0;
    bool whole = true;
    size_t i = 0;
    for (const auto& entry : order) {
      size_t k = 0;
      while (k < n && byKey[k] != entry) ++k;
      if (k == n || (seen & (1u << k))) {
        whole = false;
        break;
      }
      seen |= 1u << k;
      byOrder[i++] = entry;
    }
    if (whole) {
      Shape* slot = nullptr;
      for (Shape& shape : mShapes)
        if (shape.count == 0) {
          slot = &shape;
          break;
        }
      if (!slot) {
        slot = &mShapes[mNextShape];
        mNextShape = (mNextShape + 1) % kShapes;
        while (!slot->map.empty()) mSpareNodes.push_back(slot->map.extract(slot->map.begin()));
        mSpareOrder.splice(mSpareOrder.end(), slot->order);
      }
      std::copy(byKey, byKey + n, slot->byKey);
      std::copy(byOrder, byOrder + n, slot->byOrder);
      slot->TakeBack(&attributes, &order);
      return;
    }
  }
  while (!attributes.empty()) mSpareNodes.push_back(attributes.extract(attributes.begin()));
  mSpareOrder.splice(mSpareOrder.end(), order);
}

[[gnu::hot]] bool XMLParser::Shape::Holds(const XMLElement::AttributeMap& attributes,
                                          const std::list<XMLElement::AttributeMap::iterator>& order) const {
  const size_t n = size_t(lentCount);
  if (n == 0 || attributes.size() != n || order.size() != n) return false;
  size_t i = 0;
  for (const auto& entry : order)
    if (entry != byOrder[i++]) return false;
  // The map in key order: its first and last entries are at hand without a walk
  // (the step from the last to the end climbs the whole tree), and each step
  // between starts from an entry already found in the map. With as many entries
  // as were lent, those found and the last make up the map.
  if (attributes.begin() != byKey[0] || std::prev(attributes.end()) != byKey[n - 1]) return false;
  for (i = 1; i + 1 < n; ++i)
    if (std::next(byKey[i - 1]) != byKey[i]) return false;
  return true;
}

void XMLParser::Shape::TakeBack(XMLElement::AttributeMap* attributes,
                                std::list<XMLElement::AttributeMap::iterator>* order) {
  count = int(attributes->size());
  map.swap(*attributes);
  this->order.splice(this->order.end(), *order);
}

void XMLParser::AddAttribute(XMLElement* element, const std::string& name, const std::string& value) {
  std::string n = name, v = value;
  InsertAttribute(element, &n, &v);
}

// Takes the name and value by swapping them into the map, leaving the caller
// strings with spare capacity.
XMLElement::AttributeMap::iterator XMLParser::InsertAttribute(XMLElement* element, std::string* name,
                                                              std::string* value) {
  auto& attributes = element->mAttributes;
  auto it = attributes.lower_bound(*name);
  if (it != attributes.end() && it->first == *name) {
    it->second.swap(*value);
  } else if (!mSpareNodes.empty()) {
    auto node = std::move(mSpareNodes.back());
    mSpareNodes.pop_back();
    node.key().swap(*name);
    node.mapped().swap(*value);
    it = attributes.insert(it, std::move(node));
  } else {
    it = attributes.emplace_hint(it, std::move(*name), std::move(*value));
  }
  if (it->first.size() == 1 && it->first[0] == '/') return it;
  if (!mSpareOrder.empty()) {
    element->mAttributeOrder.splice(element->mAttributeOrder.end(), mSpareOrder, mSpareOrder.begin());
    element->mAttributeOrder.back() = it;
  } else {
    element->mAttributeOrder.push_back(it);
  }
  return it;
}

XMLElement::AttributeMap::iterator XMLParser::StoreAttribute(XMLElement* element) {
  DecodeInPlace(&mKey);
  DecodeInPlace(&mAttrValue);
  auto it = InsertAttribute(element, &mKey, &mAttrValue);
  mKey.clear();
  mAttrValue.clear();
  return it;
}

// --- the common shapes, straight from the block ------------------------------------------------
//
// Most elements of a data file are a start tag with double-quoted attributes, an end
// tag or a run of text, lying wholly inside the current block. These are read here
// with plain loops. Anything else (comments, instructions, unquoted values, a tag cut
// by the block's edge, every error) is left untouched, for the reader below that
// takes one character at a time and gives the same result for the shapes taken here.

struct XMLParser::AttributeSpan {
  const char* key;
  size_t keyLength;
  const char* value;
  size_t valueLength;
  bool keyAmp, valueAmp;  // the text holds a '&'
  bool valueFeed;         // the value holds a line feed, and so perhaps a CR LF pair
};

// Takes over a kept map whose names are those of the spans, in order, and fills in
// the values. The caller keeps names holding a '&' from here, as they are stored
// decoded.
[[gnu::hot]] bool XMLParser::TakeShape(XMLElement* element, const AttributeSpan* spans, int count) {
  for (int slot = 0; slot < kShapes; ++slot) {
    Shape& shape = mShapes[slot];
    if (shape.count != count) continue;
    int i = 0;
    for (; i < count; ++i) {
      const std::string& key = shape.byOrder[i]->first;
      if (key.size() != spans[i].keyLength || !SameBytes(key.data(), spans[i].key, key.size())) break;
    }
    if (i < count) continue;
    element->mAttributes.swap(shape.map);
    element->mAttributeOrder.splice(element->mAttributeOrder.end(), shape.order);
    for (i = 0; i < count; ++i) {
      std::string& value = shape.byOrder[i]->second;
      AssignFromBlock(&value, spans[i].value, spans[i].valueLength);
      if (spans[i].valueFeed) DropPairedCR(&value);
      if (spans[i].valueAmp) DecodeInPlace(&value);
    }
    shape.lentCount = count;
    shape.count = 0;
    mLentShape = slot;
    mLentTo = element;
    return true;
  }
  return false;
}

[[gnu::hot]] bool XMLParser::TryFastElement(XMLElement* element) {
  if (mPendingEnd) {
    // The end of a self-closing tag read here: its name ends the path, as names
    // read here hold no '/'.
    mPendingEnd = false;
    const size_t openAt = mSection.size() - mPendingName;
    element->mType = XMLElement::TYPE_END;
    Assign(&element->mValue, mSection.data() + openAt, mSection.size() - openAt);
    mSection.resize(openAt == 0 ? 0 : openAt - 1);
    --mDepth;
    if (mPendingNameAmp) DecodeInPlace(&element->mValue);
    return true;
  }
  if (!mBufferedText.empty()) return false;
  int lines = 0;
  const char* p = SkipSpace(mCur, mEnd, &lines);
  if (p == mEnd) return false;
  if (*p != '<') return FastText(element, p, lines);
  ++p;
  if (p < mEnd && *p == '/') return FastEndTag(element, p + 1, lines);
  return FastStartTag(element, p, lines);
}

// What a start tag's scan finds: the name, the double-quoted attributes and where the
// tag ends. Nothing of the parser changes until the whole tag has been read.
struct XMLParser::StartTag {
  static constexpr int kMaxSpans = 32;
  const char* name;
  size_t nameLength;
  bool nameAmp;
  bool keyAmp;  // some attribute name holds a '&'
  bool selfClosing;
  int count;
  int lines;
  const char* next;  // just past the '>'
  AttributeSpan spans[kMaxSpans];
};

namespace {

#ifdef __SSE2__
// Sixty-four bytes of a tag as bit masks, a bit per byte: the stops of a name or key,
// the quotes, the ampersands and the line feeds.
struct TagBits {
  uint64_t stop = 0, quote = 0, amp = 0, feed = 0;
};

#if KILN_HAS_WIDEST
// The same masks from one 64-byte register, with a compare giving each mask
// at once, on processors that have them.
[[gnu::hot]] KILN_WIDEST_TARGET TagBits ScanTagBitsWidest(const char* p) {
  const __m512i v = _mm512_loadu_si512(p);
  TagBits bits;
  bits.quote = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('"'));
  bits.amp = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('&'));
  bits.feed = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n'));
  // Bytes below 33, '"', '/', and '<', '=', '>' and '?' (the four from 60 on).
  bits.stop = _mm512_cmplt_epu8_mask(v, _mm512_set1_epi8(33)) | bits.quote |
              _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('/')) |
              _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(60)), _mm512_set1_epi8(3));
  return bits;
}
bool gWidestTagScan = ProcessorHasWidest();
#endif

inline TagBits ScanTagBits(const char* p) {
#if KILN_HAS_WIDEST
  if (gWidestTagScan) return ScanTagBitsWidest(p);
#endif
  TagBits bits;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    bits.stop |= uint64_t(StopMask<true>(v)) << (16 * k);
    bits.quote |= uint64_t(EqualMask(v, '"')) << (16 * k);
    bits.amp |= uint64_t(EqualMask(v, '&')) << (16 * k);
    bits.feed |= uint64_t(EqualMask(v, '\n')) << (16 * k);
  }
  return bits;
}

inline int CountBits(uint64_t bits) {
  int n = 0;
  for (; bits != 0; bits &= bits - 1) ++n;
  return n;
}

// A tag read through one window of masks that moves on as the scan passes its end.
// Names, keys and values are then found by bit arithmetic on masks computed once,
// instead of a block scan each. It gives up (a null result) where fewer than
// sixty-four bytes remain to move on to.
class TagWindow {
 public:
  TagWindow(const char* at, const char* end) : mBase(at), mEnd(end), mBits(ScanTagBits(at)) {}

  // The first byte at or after `from` that the chosen mask marks; notes the ampersands
  // and, when asked, the line feeds passed over on the way.
  template <uint64_t TagBits::*Kind, bool CountFeeds>
  const char* Next(const char* from, int* lines, bool* amp) {
    size_t offset = size_t(from - mBase);
    for (;;) {
      if (offset >= 64) {
        if (mEnd - from < 64) return nullptr;
        mBase = from;
        mBits = ScanTagBits(from);
        offset = 0;
      }
      const uint64_t ahead = ~uint64_t(0) << offset;
      const uint64_t hits = mBits.*Kind & ahead;
      // Everything ahead when nothing was hit: the lowest bit less one is then all ones.
      const uint64_t passed = ahead & ((hits & (0 - hits)) - 1);
      if constexpr (CountFeeds)
        if ((mBits.feed & passed) != 0) *lines += CountBits(mBits.feed & passed);
      *amp |= (mBits.amp & passed) != 0;
      if (hits != 0) return mBase + __builtin_ctzll(hits);
      from = mBase + 64;
      offset = 64;
    }
  }

 private:
  const char* mBase;
  const char* mEnd;
  TagBits mBits;
};

#ifdef __SIZEOF_INT128__
#define KILN_TAG_SHAPE_SCAN 1
// The masks of 128 bytes, a bit per byte.
using Mask128 = unsigned __int128;

inline Mask128 Join(uint64_t low, uint64_t high) { return Mask128(high) << 64 | low; }
// The lowest set bit of a mask that has one.
inline int LowestBit(Mask128 m) {
  const uint64_t low = uint64_t(m);
  return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(uint64_t(m >> 64));
}
inline Mask128 BitsUnder(int n) { return (Mask128(1) << n) - 1; }  // n < 128
// Each bit the parity of the bits at and below it: over quotes, set from an
// opening quote up to the byte before its closing one.
inline uint64_t PrefixParity(uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}
#endif
#endif

}  // namespace

// One start tag's grammar, name then key="value" pairs up to '>' or "/>", over
// either way of scanning: plain(p, lines, amp) ends a name or key and quote(p,
// lines, amp) finds a value's closing quote, each null when it cannot tell.
template <class Plain, class Quote>
bool XMLParser::ScanTagGrammar(const char* p, const char* end, StartTag* tag, Plain plain, Quote quote) {
  int lines = tag->lines;
  const char* const name = p;
  bool nameAmp = false;
  p = plain(p, &lines, &nameAmp);
  // A '!' may open a comment.
  if (!p || p == name || *name == '!') return false;
  tag->name = name;
  tag->nameLength = size_t(p - name);
  tag->nameAmp = nameAmp;
  int count = 0;
  bool anyKeyAmp = false;
  for (;;) {
    if (p == end) return false;
    if (*p == '>') {
      tag->selfClosing = false;
      ++p;
      break;
    }
    if (*p == '/') {
      if (end - p < 2 || p[1] != '>') return false;
      tag->selfClosing = true;
      p += 2;
      break;
    }
    if (!IsSpace(static_cast<unsigned char>(*p))) return false;
    // Mostly one space between attributes.
    if (*p == ' ' && end - p >= 2 && !IsSpace(static_cast<unsigned char>(p[1])))
      ++p;
    else
      p = SkipSpace(p, end, &lines);
    if (p == end) return false;
    if (*p == '>' || *p == '/') continue;
    // key="value"
    const char* key = p;
    bool keyAmp = false, valueAmp = false;
    p = plain(p, &lines, &keyAmp);
    if (!p || p == key || end - p < 2 || p[0] != '=' || p[1] != '"' || count == StartTag::kMaxSpans) return false;
    const char* value = p + 2;
    const int linesBefore = lines;
    const char* q = quote(value, &lines, &valueAmp);
    if (!q) return false;
    tag->spans[count++] = {key, size_t(p - key), value, size_t(q - value), keyAmp, valueAmp, lines != linesBefore};
    anyKeyAmp |= keyAmp;
    p = q + 1;
  }
  tag->count = count;
  tag->keyAmp = anyKeyAmp;
  tag->lines = lines;
  tag->next = p;
  return true;
}

#ifdef KILN_TAG_SHAPE_SCAN
// Start tags mostly have one shape: the name, key="value" pairs each after a single
// space, and '>' or "/>" straight after the last value. Such a tag is read here from
// the masks of 128 bytes: the values are the spans between pairs of quotes, and one
// compare of masks shows that no stop outside them was passed over, in place of a
// search for the end of each name, key and value. The result is the grammar's; any
// other shape, or a tag longer than the masks, is left to it (false).
template <class Bits>
bool XMLParser::ScanTagShape(const char* p, const Bits& low, const Bits& high, StartTag* tag) {
  const Mask128 stops = Join(low.stop, high.stop);
  if (stops == 0) return false;
  const int nameEnd = LowestBit(stops);
  // A '!' may open a comment.
  if (nameEnd == 0 || *p == '!') return false;
  const Mask128 quoteBits = Join(low.quote, high.quote);
  Mask128 quotes = quoteBits;
  int count = 0, end = nameEnd;
  if (p[nameEnd] == ' ') {
    int space = nameEnd;
    for (;;) {
      if (quotes == 0) return false;
      const int open = LowestBit(quotes);
      quotes &= quotes - 1;
      if (quotes == 0) return false;
      const int close = LowestBit(quotes);
      quotes &= quotes - 1;
      // A key of one byte or more, then '='; room for "/>" after the value.
      if (open - space < 3 || p[open - 1] != '=' || close > 125 || count == StartTag::kMaxSpans) return false;
      tag->spans[count++] = {
          p + space + 1, size_t(open - space - 2), p + open + 1, size_t(close - open - 1), false, false, false};
      end = close + 1;
      if (p[end] != ' ') break;
      space = end;
    }
  }
  // Up to the end, the stops outside the values must be the space before each key
  // and the '=' after it, as the bytes read above have shown them: the byte after
  // each closing quote but the last, the byte before each opening one, and the
  // byte after the name.
  const Mask128 before = BitsUnder(end);
  const uint64_t insideLow = PrefixParity(low.quote);
  const Mask128 inside = Join(insideLow, PrefixParity(high.quote) ^ (0 - (insideLow >> 63)));
  const Mask128 opening = quoteBits & inside, closing = quoteBits & ~inside;
  const Mask128 expected = (closing << 1 | opening >> 1 | Mask128(1) << nameEnd) & before;
  if ((stops & ~(inside | quoteBits) & before) != expected) return false;
  if (p[end] == '>') {
    tag->selfClosing = false;
    tag->next = p + end + 1;
  } else if (p[end] == '/' && end + 1 < 128 && p[end + 1] == '>') {
    // The '>' must be among the bytes the masks were made from: after a name
    // that fills them, the next byte may lie past the data.
    tag->selfClosing = true;
    tag->next = p + end + 2;
  } else {
    return false;
  }
  // Line feeds can only be inside values: anywhere else they are stops.
  const Mask128 amps = Join(low.amp, high.amp) & before, feeds = Join(low.feed, high.feed) & before;
  bool keyAmp = false;
  if ((amps | feeds) != 0) {
    for (int i = 0; i < count; ++i) {
      AttributeSpan& span = tag->spans[i];
      const int key = int(span.key - p), value = int(span.value - p);
      const Mask128 keyBits = BitsUnder(key + int(span.keyLength)) & ~BitsUnder(key);
      const Mask128 valueBits = BitsUnder(value + int(span.valueLength)) & ~BitsUnder(value);
      span.keyAmp = (amps & keyBits) != 0;
      span.valueAmp = (amps & valueBits) != 0;
      span.valueFeed = (feeds & valueBits) != 0;
      keyAmp |= span.keyAmp;
    }
    tag->lines += CountBits(uint64_t(feeds)) + CountBits(uint64_t(feeds >> 64));
  }
  tag->name = p;
  tag->nameLength = size_t(nameEnd);
  tag->nameAmp = (amps & BitsUnder(nameEnd)) != 0;
  tag->keyAmp = keyAmp;
  tag->count = count;
  return true;
}
#endif

bool XMLParser::WidestTagScan(bool on) {
#if KILN_HAS_WIDEST && defined(__SSE2__)
  const bool before = gWidestTagScan;
  gWidestTagScan = on && ProcessorHasWidest();
  return before;
#else
  (void)on;
  return false;
#endif
}

// The tag through the mask window: the same result as the step-wise scan below,
// or false to leave the tag to it.
[[gnu::hot]] bool XMLParser::ScanStartTagWide(const char* p, StartTag* tag) {
#ifdef __SSE2__
  const char* const end = mEnd;
#ifdef KILN_TAG_SHAPE_SCAN
  if (end - p >= 128 && ScanTagShape(p, ScanTagBits(p), ScanTagBits(p + 64), tag)) return true;
#endif
  if (end - p < 64) return false;
  TagWindow window(p, end);
  return ScanTagGrammar(
      p, end, tag,
      [&window](const char* at, int* lines, bool* amp) { return window.Next<&TagBits::stop, false>(at, lines, amp); },
      [&window](const char* at, int* lines, bool* amp) { return window.Next<&TagBits::quote, true>(at, lines, amp); });
#else
  (void)p;
  (void)tag;
  return false;
#endif
}

// The tag a block scan at a time, up to the end of the buffer.
bool XMLParser::ScanStartTag(const char* p, StartTag* tag) {
  const char* const end = mEnd;
  return ScanTagGrammar(
      p, end, tag, [end](const char* at, int*, bool* amp) { return SkipPlain<true>(at, end, amp); },
      [end](const char* at, int* lines, bool* amp) -> const char* {
        const char* q = FindQuote(at, end, lines, amp);
        return q == end ? nullptr : q;
      });
}

[[gnu::hot]] bool XMLParser::FastStartTag(XMLElement* element, const char* p, int lines) {
  StartTag tag;
  tag.lines = lines;
  if (!ScanStartTagWide(p, &tag) && !ScanStartTag(p, &tag)) return false;
  if (mDepth >= kMaxDepth) return false;

  const char* const name = tag.name;
  const size_t nameLength = tag.nameLength;
  int count = tag.count;
  const AttributeSpan* spans = tag.spans;
  element->mType = XMLElement::TYPE_START;
  Assign(&element->mValue, name, nameLength);
  if (tag.nameAmp) DecodeInPlace(&element->mValue);
  // Names holding a '&' are stored decoded: those take the usual path.
  if (count > 0 && !tag.keyAmp && TakeShape(element, spans, count)) count = 0;
  for (int i = 0; i < count; ++i) {
    mKey.assign(spans[i].key, spans[i].keyLength);
    mAttrValue.assign(spans[i].value, spans[i].valueLength);
    if (spans[i].valueFeed) DropPairedCR(&mAttrValue);
    StoreAttribute(element);
  }
  if (!mSection.empty()) mSection.push_back('/');
  mSection.append(name, nameLength);
  ++mDepth;
  mReadStartTag = true;
  mPendingEnd = tag.selfClosing;
  mPendingName = nameLength;
  mPendingNameAmp = tag.nameAmp;
  mCur = tag.next;
  mLineNum += tag.lines;
  return true;
}

[[gnu::hot]] bool XMLParser::FastEndTag(XMLElement* element, const char* p, int lines) {
  const char* const end = mEnd;
  const char* const name = p;
  bool nameAmp = false;
  p = SkipPlain<false>(p, end, &nameAmp);
  const size_t nameLength = size_t(p - name);
  while (p < end && IsSpace(static_cast<unsigned char>(*p))) {
    lines += *p == '\n';
    ++p;
  }
  if (nameLength == 0 || p == end || *p != '>' || mSection.empty()) return false;
  const size_t slash = mSection.rfind('/');
  const size_t openAt = slash == std::string::npos ? 0 : slash + 1;
  if (mSection.compare(openAt, std::string::npos, name, nameLength) != 0) return false;
  element->mType = XMLElement::TYPE_END;
  Assign(&element->mValue, name, nameLength);
  if (nameAmp) DecodeInPlace(&element->mValue);
  mSection.resize(slash == std::string::npos ? 0 : slash);
  --mDepth;
  mCur = p + 1;
  mLineNum += lines;
  return true;
}

[[gnu::hot]] bool XMLParser::FastText(XMLElement* element, const char* p, int lines) {
  // Runs of white space become one space; white space before the '<' goes.
  const char* const end = mEnd;
  std::string& text = element->mValue;
  text.clear();
  bool amp = false;
  for (;;) {
    const char* run = p;
    // A single space between words stays as it is: it joins the run.
    p = SkipTextRun(p, end, &amp);
    text.append(run, size_t(p - run));
    if (p == end) break;
    if (*p == '<') {
      if (amp) DecodeInPlace(&text);
      element->mType = XMLElement::TYPE_TEXT;
      mCur = p;
      mLineNum += lines;
      return true;
    }
    // Quotes, a stray '>' and control characters take the slow way.
    if (!IsSpace(static_cast<unsigned char>(*p))) break;
    while (p < end && IsSpace(static_cast<unsigned char>(*p))) {
      lines += *p == '\n';
      ++p;
    }
    if (p == end) break;
    if (*p != '<') text.push_back(' ');
  }
  text.clear();
  return false;
}

[[gnu::hot]] bool XMLParser::NextElement(XMLElement* element) {
  if (!mFile || mHasFailed) return false;
  if (Overran()) return false;
  ResetElement(element);
  if (TryFastElement(element)) return true;
  return ReadElement(element);
}

// One element a character at a time: whatever the quick readers above leave.
bool XMLParser::ReadElement(XMLElement* element) {
  using E = XMLElement;
  for (;;) {
    element->mValue.clear();
    bool inQuote = false, quoted = false, pendingSpace = false, inAttributes = false, inValue = false;
    bool lastQuoted = false;  // the last character put into a tag came from inside quotes
    mKey.clear();
    mAttrValue.clear();
    std::string& name = element->mValue;
    bool complete = false;

    while (!complete) {
      int ci = TakeChar();
      if (ci < 0) {
        if (mHasFailed) return false;
        // A file cut short after a complete tag is as broken as one cut inside it:
        // what its open elements were to hold is lost.
        if (element->mType != E::TYPE_NONE)
          Fail("Unexpected End of File");
        else if (mReadError)
          Fail("Illegal Character");
        else if (mDepth > 0)
          Fail("Unexpected End of File");
        if (mHasFailed && !mBadBytes.empty()) {
          std::string hex;
          for (char b : mBadBytes) hex += StrFormat(hex.empty() ? "%02X" : " %02X", static_cast<unsigned char>(b));
          mErrorCause =
              StrFormat("the bytes %s are not %s", hex.c_str(), mEncoding == Encoding::UTF16 ? "UTF-16" : "UTF-8");
        }
        return false;
      }
      const unsigned char c = static_cast<unsigned char>(ci);
      int& type = element->mType;

      if (type == E::TYPE_COMMENT) {
        std::string& body = element->mInstruction;
        body.push_back(char(c));
        if (c == '>' && body.size() >= 3 && body.compare(body.size() - 3, 3, "-->") == 0) {
          body.resize(body.size() - 3);
          complete = true;
        }
        continue;
      }
      if (type == E::TYPE_INSTRUCTION) {
        std::string& target = (element->mInstruction.empty() && !IsSpace(c)) ? name : element->mInstruction;
        target.push_back(char(c));
        if (c == '>' && target.size() >= 2 && target[target.size() - 2] == '?') {
          target.resize(target.size() - 2);
          complete = true;
        }
        continue;
      }

      if (c == '"') {
        inQuote = !inQuote;
        if (!inQuote) quoted = true;
        // In text the quote is kept as written; in a tag it only delimits.
        if (type != E::TYPE_NONE && type != E::TYPE_TEXT) continue;
      } else if (!inQuote) {
        if (c == '<') {
          if (type == E::TYPE_TEXT) {
            mBufferedText.push_back('<');
            break;
          }
          if (type == E::TYPE_NONE) {
            type = E::TYPE_START;
            continue;
          }
          Fail("Unexpected '<'");
          return false;
        }
        if (c == '>') {
          if (type == E::TYPE_NONE || type == E::TYPE_TEXT) {
            Fail("Unexpected '>'");
            return false;
          }
          if (type == E::TYPE_END) {
            if (mSection.empty()) {
              Fail("Unexpected End");
              return false;
            }
            size_t slash = mSection.rfind('/');
            size_t openAt = slash == std::string::npos ? 0 : slash + 1;
            if (mSection.compare(openAt, std::string::npos, name) != 0) {
              Fail("End '" + name + "' Doesn't Match Start '" + mSection.substr(openAt) + "'");
              return false;
            }
            mSection.resize(slash == std::string::npos ? 0 : slash);
            --mDepth;
            break;
          }
          // A start tag. Only a '/' written outside quotes marks it self-closing, so
          // a value such as "images/" reads back as written.
          bool selfClosing = false;
          if (mKey == "/" && !lastQuoted) {
            selfClosing = true;
          } else if (!mKey.empty()) {
            auto it = StoreAttribute(element);
            if (!it->second.empty() && it->second.back() == '/' && !lastQuoted) {
              it->second.pop_back();
              selfClosing = true;
            }
          } else if (!name.empty() && name.back() == '/' && !lastQuoted) {
            name.pop_back();
            selfClosing = true;
          }
          // The path of open elements is joined with '/': a name holding one could
          // never be closed again.
          if (name.find('/') != std::string::npos) {
            Fail("Unexpected '/'");
            return false;
          }
          if (mDepth >= kMaxDepth) {
            Fail("Elements Nested Too Deep");
            return false;
          }
          if (selfClosing) {
            mBufferedText.push_back('>');
            mBufferedText.append(name.rbegin(), name.rend());
            mBufferedText.append("/<");
          }
          if (!mSection.empty()) mSection.push_back('/');
          mSection += name;
          ++mDepth;
          mReadStartTag = true;
          break;
        }
        if (type == E::TYPE_START && name.empty() && (c == '/' || c == '?')) {
          type = c == '/' ? E::TYPE_END : E::TYPE_INSTRUCTION;
          continue;
        }
        if (IsSpace(c)) {
          if (!name.empty()) pendingSpace = true;
          if (type == E::TYPE_START && name.size() == 3 && name == "!--") {
            type = E::TYPE_COMMENT;
            continue;
          }
          SkipSpaces();
          continue;
        }
        if (c < 33) {
          Fail("Illegal Character");
          return false;
        }
      }

      // An ordinary character.
      if (type == E::TYPE_NONE) type = E::TYPE_TEXT;
      if (type == E::TYPE_TEXT || type == E::TYPE_END) {
        if (pendingSpace) {
          name.push_back(' ');
          pendingSpace = false;
        }
        name.push_back(char(c));
        TakeRun(&name, inQuote, kPlainInText);
        continue;
      }
      // TYPE_START: the name, then attributes.
      if (pendingSpace) {
        if (!inAttributes) {
          inAttributes = true;
          inValue = false;
        } else if ((inValue && (!mAttrValue.empty() || quoted)) || (!inValue && (c != '=' || inQuote))) {
          StoreAttribute(element);
          inValue = false;
        }
        pendingSpace = false;
      }
      lastQuoted = inQuote;
      std::string* target;
      if (!inAttributes) {
        target = &name;
      } else if (c == '=' && !inQuote) {
        // An '=' inside quotes is part of the value.
        inValue = true;
        quoted = false;
        continue;
      } else {
        target = inValue ? &mAttrValue : &mKey;
      }
      target->push_back(char(c));
      TakeRun(target, inQuote, kPlainInTag);
    }

    DecodeInPlace(&element->mValue);
    if (element->mType != E::TYPE_COMMENT) return true;
    // A comment is skipped: the next element is read in its place.
    ResetElement(element);
    if (TryFastElement(element)) return true;
  }
}

}  // namespace Kiln
