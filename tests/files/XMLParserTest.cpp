#include "files/XMLParser.h"

#include <gtest/gtest.h>

#include <set>

#include "support/PiecedSource.h"
#include "support/ResourceFixture.h"

namespace {

using Kiln::XMLElement;
using Kiln::XMLParser;

std::string Describe(const XMLElement& e) {
  std::string s;
  switch (e.mType) {
    case XMLElement::TYPE_START: s = "S "; break;
    case XMLElement::TYPE_END: s = "E "; break;
    case XMLElement::TYPE_TEXT: s = "T "; break;
    case XMLElement::TYPE_INSTRUCTION: s = "I "; break;
    default: s = "? "; break;
  }
  s += e.mValue;
  if (e.mType == XMLElement::TYPE_INSTRUCTION) s += "|" + e.mInstruction;
  if (e.mType == XMLElement::TYPE_START || e.mType == XMLElement::TYPE_END) s += " [" + e.mSection + "]";
  if (!e.mAttributeOrder.empty()) {
    s += " {";
    bool first = true;
    for (const auto& it : e.mAttributeOrder) {
      s += (first ? "" : ",") + it->first + "=" + it->second;
      first = false;
    }
    s += "}";
  }
  return s;
}

// Every element the parser returns (each with the line it ends on, when asked),
// then "! error" when it failed.
std::vector<std::string> ParseAll(XMLParser& parser, bool withLines = false) {
  std::vector<std::string> out;
  XMLElement e;
  while (parser.NextElement(&e))
    out.push_back(Describe(e) + (withLines ? " @" + std::to_string(parser.GetCurrentLineNum()) : ""));
  if (parser.HasFailed()) out.push_back("! " + parser.GetErrorText());
  return out;
}

std::vector<std::string> Parse(const std::string& doc, bool withLines = false) {
  XMLParser parser;
  EXPECT_TRUE(parser.OpenSource("doc", Kiln::MakeMemorySource(doc.data(), doc.size())));
  return ParseAll(parser, withLines);
}

using V = std::vector<std::string>;

TEST(XMLParser, Documents) {
  const struct {
    std::string doc;
    V elements;
  } cases[] = {
      {"<a/>", {"S a []", "E a [a]"}},
      {"<r><a b=\"1\"/></r>", {"S r []", "S a [r] {b=1}", "E a [r/a]", "E r [r]"}},
      {"<a b=\"1\" />", {"S a [] {b=1}", "E a [a]"}},
      {"<a b=x/>", {"S a [] {b=x}", "E a [a]"}},
      // Only a '/' outside quotes closes a tag: a value may end in one.
      {"<a b=\"x/\"></a>", {"S a [] {b=x/}", "E a [a]"}},
      {"<a b='1'></a>", {"S a [] {b='1'}", "E a [a]"}},
      // An '=' inside quotes is part of the value; outside them it only separates.
      {"<a b=\"x=y\"/>", {"S a [] {b=x=y}", "E a [a]"}},
      {"<a b=x=y/>", {"S a [] {b=xy}", "E a [a]"}},
      {"<a b=1 c></a>", {"S a [] {b=1,c=}", "E a [a]"}},
      {"<a  b = \"1\"\n c=\"2\"/>", {"S a [] {b=1,c=2}", "E a [a]"}},
      {"<a b=\"\" c=\"\"/>", {"S a [] {b=,c=}", "E a [a]"}},
      {"<a b=\"1\" b=\"2\"/>", {"S a [] {b=2,b=2}", "E a [a]"}},
      {"<t>  Hello   world\n</t>", {"S t []", "T Hello world", "E t [t]"}},
      {"<t>AT&amp;T</t>", {"S t []", "T AT&T", "E t [t]"}},
      {"<t>AT&T rocks; yes</t>", {"S t []", "T AT& yes", "E t [t]"}},
      {"<t>x &nbsp;&nbsp;y</t>", {"S t []", "T x   y", "E t [t]"}},
      {"<t>say \"<b>\"</t>", {"S t []", "T say \"<b>\"", "E t [t]"}},
      {"<t>He said \"hi  there\"</t>", {"S t []", "T He said \"hi  there\"", "E t [t]"}},
      {"<a t=\"&lt;&gt;&quot;&apos;&amp;&cr;&nbsp;&bogus;&\"/>", {"S a [] {t=<>\"'&\n &&}", "E a [a]"}},
      {"<!-- note --><a/>", {"S a []", "E a [a]"}},
      {"<!-- a -- b > c -->\n<a/>", {"S a []", "E a [a]"}},
      {"<!--note--></!--note-->", {"S !--note-- []", "E !--note-- [!--note--]"}},
      {"<?xml version=\"1.0\"?><r/>", {"I xml| version=\"1.0\"", "S r []", "E r [r]"}},
      {"<?pi?>", {"I pi|"}},
      // A file that ends with elements still open is cut short.
      {"<a><b>", {"S a []", "S b [a]", "! Unexpected End of File"}},
      {"<a><b/>\n", {"S a []", "S b [a]", "E b [a/b]", "! Unexpected End of File"}},
      // A '/' inside a name would break the path of open elements.
      {"<a/b>", {"! Unexpected '/'"}},
      {"<a/b/>", {"! Unexpected '/'"}},
      {"<a/ b=\"1\">", {"! Unexpected '/'"}},
      {"<a></b>", {"S a []", "! End 'b' Doesn't Match Start 'a'"}},
      {"</a>", {"! Unexpected End"}},
      {"<t>a > b</t>", {"S t []", "! Unexpected '>'"}},
      {"<a <b>", {"! Unexpected '<'"}},
      {"<a>\x01</a>", {"S a []", "! Illegal Character"}},
      {"<a b=\"1", {"! Unexpected End of File"}},
      {"<a>text", {"S a []", "! Unexpected End of File"}},
      {"<a/>   \n  ", {"S a []", "E a [a]"}},
      // The CR of a CR LF pair goes, in text and values alike; a lone CR stays.
      {"<a\r\nb=\"1\r\n2\"\r\n/>", {"S a [] {b=1\n2}", "E a [a]"}},
      {"<a b=\"1\r2\"/>", {"S a [] {b=1\r2}", "E a [a]"}},
      {"<a b=\"1\r&cr;\"/>", {"S a [] {b=1\r\n}", "E a [a]"}},
      {"<?pi a\r\nb\r?>", {"I pi| a\nb\r"}},
      {"<t>say \"a\r\nb\rc\"</t>", {"S t []", "T say \"a\nb\rc\"", "E t [t]"}},
      // Elements of one shape in a row: each has its own values, in its own order.
      {"<r><c k=\"1\" j=\"&lt;\"/><c k=\"2\" j=\"\"/><c j=\"3\" k=\"4\"/><c k=\"5\"/></r>",
       {"S r []", "S c [r] {k=1,j=<}", "E c [r/c]", "S c [r] {k=2,j=}", "E c [r/c]", "S c [r] {j=3,k=4}", "E c [r/c]",
        "S c [r] {k=5}", "E c [r/c]", "E r [r]"}},
      {"<c a&amp;b=\"1\"/><c a&amp;b=\"2\" a&amp;b=\"3\"/><c a&amp;b=\"4\"/>",
       {"S c [] {a&b=1}", "E c [c]", "S c [] {a&b=3,a&b=3}", "E c [c]", "S c [] {a&b=4}", "E c [c]"}},
      {"<x&amp;y/><p>a\n\n b</p>", {"S x&y []", "E x&y [x&amp;y]", "S p []", "T a b", "E p [p]"}},
      // Without a byte-order mark every byte passes unchanged.
      {"<t>\xC3\xA9</t>", {"S t []", "T \xC3\xA9", "E t [t]"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.doc), c.elements) << c.doc;
}

std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : text) {
    char lo = char(u & 0xFF), hi = char(u >> 8);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

TEST(XMLParser, ByteOrderMarksKeepTheirCharacters) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    std::string doc;
    V elements;
  } cases[] = {
      {bom + "<t>\xC3\xA9</t>", {"S t []", "T \xE9", "E t [t]"}},
      {bom + "<t a=\"\xE2\x82\xAC\">x</t>", {"S t [] {a=\x80}", "T x", "E t [t]"}},
      // Characters the code page lacks keep their low byte, with the top bit set
      // where the byte alone would be a space (U+0120), a control character
      // (U+4E01) or markup (U+043C, U+013F): content never turns into markup.
      {bom + "<t>\xC4\xA0|\xE4\xB8\x81</t>", {"S t []", "T \xA0|\x81", "E t [t]"}},
      {bom + "<t>\xD0\xBC\xC4\xBF</t>", {"S t []", "T \xBC\xBF", "E t [t]"}},
      {bom + "<t>\xF0\x9F\x98\x80</t>", {"S t []", "T \x80", "E t [t]"}},
      // Element names too: a start tag stays a start tag, with its text.
      {bom + "<r><\xE3\x82\x86>t</\xE3\x82\x86></r>", {"S r []", "S \x86 [r]", "T t", "E \x86 [r/\x86]", "E r [r]"}},
      {Utf16(u"<t>\u00e9\r\n</t>", false), {"S t []", "T \xE9", "E t [t]"}},
      {Utf16(u"<t a=\"\u00e9\">\r\n<b/>\r\n</t>", true), {"S t [] {a=\xE9}", "S b [t]", "E b [t/b]", "E t [t]"}},
      {Utf16(u"<t>\U0001F600</t>", false), {"S t []", "T \x80", "E t [t]"}},
      {Utf16(u"<r><\u3086>t</\u3086></r>", true), {"S r []", "S \x86 [r]", "T t", "E \x86 [r/\x86]", "E r [r]"}},
      // A broken sequence ends the data: an error inside an element, and for UTF-8
      // also between elements.
      {bom + "<a/>\xFF", {"S a []", "E a [a]", "! Illegal Character"}},
      {bom + "<t>\xC0\xAF</t>", {"S t []", "! Illegal Character"}},
      {bom + "<t>x\xC0\xAF</t>", {"S t []", "! Unexpected End of File"}},
      {bom + "<t>x\xED\xA0\x80</t>", {"S t []", "! Unexpected End of File"}},
      {bom + "<a/><b c=\"\xE2\x82", {"S a []", "E a [a]", "! Unexpected End of File"}},
      {Utf16(u"<a/>", false) + "\x00\xD8", {"S a []", "E a [a]"}},
      {Utf16(u"<a b", false) + "\x00\xD8" + "x\x00", {"! Unexpected End of File"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.doc), c.elements) << c.doc;
}

// Where bytes the file's encoding cannot hold end the data, the reason names them
// and the line they are on; the failure's own text stays as it is. Without a
// byte-order mark every byte is content, in a tag as anywhere.
TEST(XMLParser, BytesThatEndTheDataAreNamed) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    std::string doc;
    std::string reason;  // "" when the data reads
    int line;
  } cases[] = {
      {bom + "<a>\n<b c=\"x\xC3\x28\"/></a>", "Unexpected End of File: the bytes C3 28 are not UTF-8", 2},
      {bom + "<a>\n\n<b\xFF c=\"1\"/></a>", "Unexpected End of File: the bytes FF are not UTF-8", 3},
      {bom + "<a/>\n\x85", "Illegal Character: the bytes 85 are not UTF-8", 2},
      {bom + "<a c=\"\xE2\x82\"/>", "Unexpected End of File: the bytes E2 82 22 are not UTF-8", 1},
      {bom + "<a/><b c=\"\xE2\x82", "Unexpected End of File: the bytes E2 82 are not UTF-8", 1},
      {bom + "<a>\xC0\xAF</a>", "Illegal Character: the bytes C0 AF are not UTF-8", 1},
      {bom + "<a>\xED\xA0\x80</a>", "Illegal Character: the bytes ED A0 80 are not UTF-8", 1},
      {Utf16(u"<a b", false) + std::string("\x00\xD8x\x00", 4),
       "Unexpected End of File: the bytes 00 D8 78 00 are not UTF-16", 1},
      // A failure of its own before the bytes is said alone.
      {bom + "<a>\n</b>\xFF", "End 'b' Doesn't Match Start 'a'", 2},
      {"<a b=\"x\xC3\x28\x80\x9F\xFF\"/>", "", 1},
  };
  for (const auto& c : cases) {
    XMLParser parser;
    ASSERT_TRUE(parser.OpenSource("doc", Kiln::MakeMemorySource(c.doc.data(), c.doc.size())));
    XMLElement e;
    while (parser.NextElement(&e)) {}
    EXPECT_EQ(parser.HasFailed() ? parser.GetErrorReason() : "", c.reason) << c.doc;
    EXPECT_EQ(parser.GetCurrentLineNum(), c.line) << c.doc;
    if (parser.HasFailed()) {
      EXPECT_EQ(parser.GetErrorReason().rfind(parser.GetErrorText(), 0), 0u);
    }
  }
}

// Names, values, text and line ends longer than the reader's sixteen-byte steps,
// with the character that ends each run before, on and after a step's edge. A lone
// CR is white space in text and does not count as a line.
TEST(XMLParser, LongRunsEndWhereTheyShould) {
  const struct {
    std::string doc;
    V elements;
    int lines;
  } cases[] = {
      {"<AVeryLongElementName0123 AttributeNameLongerThan16=\"a value longer than sixteen&amp;more\"/>",
       {"S AVeryLongElementName0123 [] {AttributeNameLongerThan16=a value longer than sixteen&more}",
        "E AVeryLongElementName0123 [AVeryLongElementName0123]"},
       1},
      {"<r k=\"0123456789abcdef\" l=\"0123456789abcde&lt;\" m=\"01234567\n9abcdef\n\n\"/>",
       {"S r [] {k=0123456789abcdef,l=0123456789abcde<,m=01234567\n9abcdef\n\n}", "E r [r]"},
       4},
      {"<t>one two  three\r\nfour five six seven eight &lt;nine&gt;  </t>",
       {"S t []", "T one two three four five six seven eight <nine>", "E t [t]"},
       2},
      {"<a>\r\n\r\n0123456789abcd\r\r\n0123456789abcdef\r0123456789\r\n</a>",
       {"S a []", "T 0123456789abcd 0123456789abcdef 0123456789", "E a [a]"},
       5},
      // A '/' or '?' inside a long name ends the quick scan: a '?' reads as written,
      // a '/' is refused, as the path of open elements could not hold it.
      {"<LongStartTagName_y?z=\"2\"></LongStartTagName_y?z=2>",
       {"S LongStartTagName_y?z=2 []", "E LongStartTagName_y?z=2 [LongStartTagName_y?z=2]"},
       1},
      {"<r>\n<LongStartTagName_x/xx=\"1\">", {"S r []", "! Unexpected '/'"}, 2},
  };
  for (const auto& c : cases) {
    XMLParser parser;
    ASSERT_TRUE(parser.OpenSource("doc", Kiln::MakeMemorySource(c.doc.data(), c.doc.size())));
    EXPECT_EQ(ParseAll(parser), c.elements) << c.doc;
    EXPECT_EQ(parser.GetCurrentLineNum(), c.lines) << c.doc;
  }
}

// Where a run of text, a lone CR or an entity falls against the reader's sixteen-byte
// steps must not change what is read: each case is tried at every offset of a step.
TEST(XMLParser, ResultsDoNotDependOnWhereABlockEnds) {
  for (size_t pad = 0; pad < 34; ++pad) {
    const std::string lead(pad, 'a');
    const struct {
      std::string doc;
      V elements;
    } cases[] = {
        // A single space joins words; a double space, a tab or a line end collapse.
        {"<t>" + lead + " b  c\td e\r\nf g</t>", {"S t []", "T " + lead + (pad ? " " : "") + "b c d e f g", "E t [t]"}},
        {"<t>" + lead + "z <u/></t>", {"S t []", "T " + lead + "z", "S u [t]", "E u [t/u]", "E t [t]"}},
        // Ampersands with no ';' after them stay as written, however many.
        {"<t>" + lead + "&lt; & b &amp c</t>", {"S t []", "T " + lead + "< & b &amp c", "E t [t]"}},
        {"<t v=\"" + lead + "&quot;&x;&&\"/>", {"S t [] {v=" + lead + "\"&&&}", "E t [t]"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse(c.doc), c.elements) << c.doc;
  }
  // Many CR LF pairs before a lone CR: the pairs lose their CR, the lone one stays.
  std::string doc = "<r>", crlf;
  for (int i = 0; i < 40; ++i) crlf += "\r\n";
  V expected = {"S r []"};
  for (size_t pad = 0; pad < 20; ++pad) {
    doc += crlf + "<a v=\"" + std::string(pad, 'x') + "\ry\r\nz\"/>";
    expected.push_back("S a [r] {v=" + std::string(pad, 'x') + "\ry\nz}");
    expected.push_back("E a [r/a]");
  }
  doc += "</r>";
  expected.push_back("E r [r]");
  EXPECT_EQ(Parse(doc), expected);
}

// Tags scanned sixty-four bytes at a time in one register read as they do in
// four: names, keys and values of every length across the window's edges, with
// tabs, line feeds, ampersands, slashes, question marks, the bytes just around
// the ones that stop a scan, and bytes above 127.
TEST(XMLParser, TheWidestTagScanReadsAsTheNarrowOne) {
  std::string doc = "<root>\n";
  const std::string pieces[] = {"a",   "bc",   "d e",          "f\tg",   "h\ni", "j&amp;k", "l/m", "n?o",
                                "p!q", ";:@[", "\x7f\x80\xff", "!\x1f ", "r=s",  "t>u",     "v<w"};
  for (int i = 0; i < 300; ++i) {
    const std::string& value = pieces[i % 15];
    const std::string name = "e" + std::string(static_cast<size_t>(i % 37), 'n');
    doc += "<" + name;
    for (int k = 0; k <= i % 4; ++k)
      doc += (k % 2 ? "\t" : " ") + std::string("k") + std::to_string(k) +
             std::string(static_cast<size_t>(i % 23), 'x') + "=\"" +
             std::string(static_cast<size_t>((i * 7) % 29), 'v') + (k == 0 ? value : "") + "\"";
    doc += i % 3 == 0 ? "/>" : i % 3 == 1 ? " >t</" + name + ">" : ">\n</" + name + ">";
    doc += i % 5 == 0 ? "\r\n" : "";
  }
  doc += "</root>";
  const bool before = XMLParser::WidestTagScan(true);
  XMLParser wide;
  ASSERT_TRUE(wide.OpenSource("doc", Kiln::MakeMemorySource(doc.data(), doc.size())));
  const V widest = ParseAll(wide);
  XMLParser::WidestTagScan(false);
  XMLParser narrow;
  ASSERT_TRUE(narrow.OpenSource("doc", Kiln::MakeMemorySource(doc.data(), doc.size())));
  const V narrowest = ParseAll(narrow);
  XMLParser::WidestTagScan(before);
  EXPECT_EQ(widest, narrowest);
  EXPECT_EQ(wide.GetCurrentLineNum(), narrow.GetCurrentLineNum());
  EXPECT_GT(narrowest.size(), 600u);
}

// A start tag with 128 bytes after it may be read whole from bit masks, when it
// has the usual shape. Tags of that shape and of shapes one step away from it,
// with names that put their quotes and their end on either side of the 64th and
// the 128th byte, read the same with that room after them as at the very end of
// the data, where the tag is read a step at a time.
TEST(XMLParser, TagsReadAlikeWithAndWithoutRoomAfterThem) {
  const std::string rests[] = {
      ">", "/>", " b=\"1\">", " b=\"1\"/>", " Kind=\"Person11\" Arrive=\"8765\" Patience=\"99\" Group=\"3\"/>",
      // White space other than one space before each key.
      " b=\"1\" >", " b=\"1\" />", "  b=\"1\">", "\tb=\"1\">", "\nb=\"1\">", " b=\"1\"\r\n c=\"2\">", " >",
      // Keys, '=' and quotes out of place.
      " b=\"1\"c=\"2\">", " b= \"1\">", " b =\"1\">", " =\"1\">", " b\"=\"1\">", " b=\"1\"\"/>", " b=1>", " b=\"1\"/ >",
      " b=\"1\"/x>", " b=\"1\"?>", " b=\"1", "/b>", "?>",
      // Values holding what ends a key, line ends and entities.
      " b=\"\" c=\"x=y\" d=\"a>b\" e=\"x/\" f=\"<\">", " b=\"1\r\n2\n\" c=\"&lt;&amp;\"/>", " a&amp;b=\"1\" c=\"2\">",
      " b=\"a b\" b=\"c\"/>"};
  const std::string names[] = {"a", "x&amp;y", "!a"};
  for (const bool widest : {true, false}) {
    const bool before = XMLParser::WidestTagScan(widest);
    for (const std::string& rest : rests)
      for (const std::string& head : names)
        for (size_t length : {0,  20,  40,  45,  50,  55,  58,  60,  61,  62,  63,  64, 70,
                              90, 100, 110, 115, 118, 120, 121, 122, 123, 124, 125, 126}) {
          const std::string tag = "<" + head + std::string(length, 'n') + rest;
          const V atEnd = Parse("<r>\n" + tag, true);
          V withRoom = Parse("<r>\n" + tag + std::string(130, ' '), true);
          EXPECT_EQ(withRoom, atEnd) << tag << (widest ? " (widest scan)" : "");
        }
    XMLParser::WidestTagScan(before);
  }
  // Values copied from the last bytes of a read block, into strings that last
  // held longer and shorter ones.
  constexpr size_t kBlock = 64 * 1024;
  for (const char* last : {"", "1", "12345678901234", "123456789012345", "1234567890123456"}) {
    std::string doc = "<r><c k=\"1234\" j=\"\"/>";
    const std::string tail = std::string("<c k=\"") + last + "\" j=\"x\"/>";
    doc += std::string(kBlock - doc.size() - tail.size(), ' ') + tail + "</r>";
    EXPECT_EQ(Parse(doc), (V{"S r []", "S c [r] {k=1234,j=}", "E c [r/c]", std::string("S c [r] {k=") + last + ",j=x}",
                             "E c [r/c]", "E r [r]"}))
        << last;
  }
}

// A tag that ends at or just after the end of a read block, at every length that puts
// its end on either side of the 64th and the 128th byte of the block's quick scans,
// reads as it does from a source that hands out a few bytes at a time. The block
// before is longer and full of '>', so that a scan reading past its block's data
// would meet one. The same text is written in the code page, in UTF-8 and in
// UTF-16: each reads alike.
TEST(XMLParser, TagsAtTheEndOfAReadBlockReadAsInSmallPieces) {
  enum class Encoding { Bytes, UTF8, UTF16 };
  // The bytes of a code-page text in an encoding, and where each of its characters
  // begins among them.
  auto encode = [](const std::string& text, Encoding encoding, std::vector<size_t>* at) {
    std::string out = encoding == Encoding::UTF8 ? "\xEF\xBB\xBF" : encoding == Encoding::UTF16 ? "\xFF\xFE" : "";
    at->clear();
    for (char c : text) {
      at->push_back(out.size());
      const unsigned char u = static_cast<unsigned char>(c);
      if (encoding == Encoding::Bytes)
        out += c;
      else if (encoding == Encoding::UTF16)
        out += std::string{c, '\0'};
      else if (u < 0x80)
        out += c;
      else
        out += std::string{char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F))};
    }
    at->push_back(out.size());
    return out;
  };
  auto read = [](const std::string& bytes, std::set<size_t> cuts) {
    XMLParser parser;
    EXPECT_TRUE(parser.OpenSource("doc", std::make_unique<testsupport::PiecedSource>(bytes, std::move(cuts))));
    return ParseAll(parser, true);
  };
  // The first block ends after the comment; the step-wise reader that takes the
  // element after a block's start leaves the tag to the quick ones.
  const std::string comment = "<r><!-- " + std::string(1000, '>') + " -->";
  const std::string lead = comment + "<x/>";
  const std::string rests[] = {">", "/>", " a=\"v\">", " a=\"v\"/>", " a=\"v\" bb=\"\xE9\"/>", " a=\"v\" />"};
  std::vector<size_t> lengths = {1, 62, 63, 64, 65, 66};
  for (size_t n = 118; n <= 132; ++n) lengths.push_back(n);
  for (const std::string& rest : rests)
    for (size_t length : lengths) {
      // A name with a character outside ASCII, which UTF-8 writes in two bytes.
      const std::string name = "\xE9" + std::string(length - 1, 'n');
      const std::string tag = "<" + name + rest;
      const bool selfClosing = rest.back() == '>' && rest[rest.size() - 2] == '/';
      const std::string whole = lead + tag + (selfClosing ? "" : "t</" + name + ">") + "</r>";
      for (size_t end = 100; end <= tag.size() + 2; ++end)
        for (const bool cutShort : {false, true}) {
          // The file goes on after the block, or ends with it.
          const std::string text = cutShort ? whole.substr(0, lead.size() + std::min(end, tag.size())) : whole;
          V first;
          for (const Encoding encoding : {Encoding::Bytes, Encoding::UTF8, Encoding::UTF16}) {
            std::vector<size_t> at;
            const std::string bytes = encode(text, encoding, &at);
            const size_t blockEnd = at[std::min(lead.size() + end, text.size())];
            const V inBlocks = read(bytes, {at[comment.size()], blockEnd});
            EXPECT_EQ(inBlocks, read(bytes, testsupport::PiecedSource::Every(7, bytes.size())))
                << tag << " block end " << end << (cutShort ? " at the end of the file" : "") << " encoding "
                << int(encoding);
            if (encoding == Encoding::Bytes)
              first = inBlocks;
            else
              EXPECT_EQ(inBlocks, first) << tag << " block end " << end << " encoding " << int(encoding);
          }
        }
    }
  // The tag that once read a byte past its block: a name of 127 bytes then "/", at
  // the end of the block, with the '>' in the next.
  const std::string name(127, 'n');
  const std::string doc = lead + "<" + name + "/></r>";
  const V opened = {"S r [] @1", "S x [r] @1", "E x [r/x] @1"};
  V expected = opened;
  expected.insert(expected.end(), {"S " + name + " [r] @1", "E " + name + " [r/" + name + "] @1", "E r [r] @1"});
  EXPECT_EQ(read(doc, {comment.size(), lead.size() + 129}), expected);
  expected = opened;
  expected.push_back("! Unexpected End of File");
  EXPECT_EQ(read(doc.substr(0, lead.size() + 129), {comment.size()}), expected);
}

TEST(XMLParser, LineEndsSplitByTheReadBlockStillPair) {
  // The reader takes 64 KB at a time: put the CR of a pair last in one read, in a
  // value, an instruction and quoted text, and a lone CR last before the file ends.
  constexpr size_t kBlock = 64 * 1024;
  const struct {
    std::string before, after;
    V elements;
  } cases[] = {
      {"<a v=\"x", "\ny\"/></r>", {"S a [r] {v=x\ny}", "E a [r/a]", "E r [r]"}},
      {"<?p x", "\ny?></r>", {"I p| x\ny", "E r [r]"}},
      {"<t>\"x", "\ny\"</t></r>", {"S t [r]", "T \"x\ny\"", "E t [r/t]", "E r [r]"}},
      {"<a v=\"x", "y\"/></r>", {"S a [r] {v=x\ry}", "E a [r/a]", "E r [r]"}},
  };
  for (const auto& c : cases) {
    std::string doc = "<r>";
    doc += std::string(kBlock - doc.size() - c.before.size() - 1, ' ') + c.before + "\r" + c.after;
    V expected = {"S r []"};
    expected.insert(expected.end(), c.elements.begin(), c.elements.end());
    EXPECT_EQ(Parse(doc), expected) << c.before;
  }
}

TEST(XMLParser, CountsLinesAndCapsNesting) {
  XMLParser parser;
  std::string doc = "<a>\n<b\n c=\"1\n2\">\n</c>";
  ASSERT_TRUE(parser.OpenSource("doc", Kiln::MakeMemorySource(doc.data(), doc.size())));
  EXPECT_EQ(parser.GetCurrentLineNum(), 1);
  EXPECT_EQ(ParseAll(parser), (V{"S a []", "S b [a] {c=1\n2}", "! End 'c' Doesn't Match Start 'b'"}));
  EXPECT_EQ(parser.GetCurrentLineNum(), 5);
  EXPECT_EQ(parser.GetFileName(), "doc");

  std::string deep;
  for (int i = 0; i < XMLParser::kMaxDepth + 1; ++i) deep += "<a>";
  V elements = Parse(deep);
  EXPECT_EQ(elements.size(), size_t(XMLParser::kMaxDepth) + 1);
  EXPECT_EQ(elements.back(), "! Elements Nested Too Deep");
}

TEST(XMLParser, ElementCopiesKeepTheirOwnAttributeOrder) {
  XMLParser parser;
  std::string doc = "<a z=\"1\" y=\"2\"/>";
  ASSERT_TRUE(parser.OpenSource("doc", Kiln::MakeMemorySource(doc.data(), doc.size())));
  XMLElement e;
  ASSERT_TRUE(parser.NextElement(&e));
  XMLElement copy = e;
  XMLElement assigned;
  assigned = e;
  ASSERT_TRUE(parser.NextElement(&e));  // the original is reused
  EXPECT_EQ(Describe(copy), "S a [] {z=1,y=2}");
  EXPECT_EQ(Describe(assigned), "S a [] {z=1,y=2}");
}

TEST(XMLParser, ReusedElementsMayHaveBeenChangedByTheCaller) {
  XMLParser parser;
  std::string doc =
      "<a z=\"1\" y=\"2\"/><a z=\"3\" y=\"4\"/><a z=\"5\" y=\"6\"/><a z=\"7\" y=\"8\"/><a z=\"9\" "
      "y=\"10\"/><a z=\"11\" y=\"12\"/>";
  ASSERT_TRUE(parser.OpenSource("doc", Kiln::MakeMemorySource(doc.data(), doc.size())));
  XMLElement e;
  V seen;
  for (int i = 0; parser.NextElement(&e); ++i) {
    seen.push_back(Describe(e));
    if (e.mType != XMLElement::TYPE_START) continue;
    if (i == 0) e.mAttributes["x"] = "added";
    if (i == 2) e.mAttributes.erase("z");  // leaves an order entry pointing nowhere
    if (i == 4) e.mAttributeOrder.pop_back();
    if (i == 6) {  // the same count of entries, one of them another
      e.mAttributes.erase("y");
      e.mAttributes["w"] = "swapped";
    }
  }
  EXPECT_FALSE(parser.HasFailed());
  EXPECT_EQ(seen, (V{"S a [] {z=1,y=2}", "E a [a]", "S a [] {z=3,y=4}", "E a [a]", "S a [] {z=5,y=6}", "E a [a]",
                     "S a [] {z=7,y=8}", "E a [a]", "S a [] {z=9,y=10}", "E a [a]", "S a [] {z=11,y=12}", "E a [a]"}));

  // Once the reader keeps the map of this shape, the entry between its first and
  // its last swapped for one that sorts there.
  doc = "<a x=\"1\" y=\"2\" z=\"3\"/><a x=\"4\" y=\"5\" z=\"6\"/><a x=\"7\" y=\"8\" z=\"9\"/>";
  ASSERT_TRUE(parser.OpenSource("doc", Kiln::MakeMemorySource(doc.data(), doc.size())));
  seen.clear();
  for (int i = 0; parser.NextElement(&e); ++i) {
    seen.push_back(Describe(e));
    if (i != 2) continue;
    e.mAttributes.erase("y");
    e.mAttributes["yy"] = "swapped";
  }
  EXPECT_EQ(seen, (V{"S a [] {x=1,y=2,z=3}", "E a [a]", "S a [] {x=4,y=5,z=6}", "E a [a]", "S a [] {x=7,y=8,z=9}",
                     "E a [a]"}));
}

class XMLFileTest : public restest::ResourceTest {};

TEST_F(XMLFileTest, ReadsAlikeFromThePackAndTheDisk) {
  const std::string doc = "<?xml version=\"1.0\"?>\r\n<r>\r\n\t<a n=\"x\r\ny\"/>\r\n</r>\r\n";
  const V expected = {"I xml| version=\"1.0\"", "S r []", "S a [r] {n=x\ny}", "E a [r/a]", "E r [r]"};
  mDir.Write("disk/doc.xml", doc);
  WritePack("main.pak", {{"packed\\doc.xml", 0, doc}});
  ASSERT_TRUE(CurrentPakInterface()->AddPakFile("main.pak"));
  for (const char* name : {"disk\\DOC.xml", "packed/doc.xml"}) {
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(name)) << name;
    EXPECT_EQ(ParseAll(parser), expected) << name;
    EXPECT_FALSE(parser.HasFailed());
    EXPECT_EQ(parser.GetCurrentLineNum(), 6);
  }
  XMLParser parser;
  EXPECT_FALSE(parser.OpenFile("nothing.xml"));
  EXPECT_TRUE(parser.HasFailed());
  EXPECT_EQ(parser.GetErrorText(), "Unable to open file nothing.xml");
  EXPECT_EQ(parser.GetCurrentLineNum(), 0);
  XMLElement e;
  EXPECT_FALSE(parser.NextElement(&e));
}

TEST_F(XMLFileTest, ReadsLargeFilesAcrossBufferEdges) {
  // Elements, CR LF pairs and multi-byte characters straddle the reader's blocks.
  std::string doc = "\xEF\xBB\xBF<r>\r\n";
  int count = 0;
  while (doc.size() < 300000) {
    doc += "<e i=\"" + std::to_string(count++) + "\" v=\"\xC3\xA9\xE2\x82\xAC\">\r\n</e>\r\n";
  }
  doc += "</r>";
  mDir.Write("big.xml", doc);
  XMLParser parser;
  ASSERT_TRUE(parser.OpenFile("big.xml"));
  XMLElement e;
  int starts = 0;
  while (parser.NextElement(&e)) {
    if (e.mType == XMLElement::TYPE_START && e.mValue == "e") {
      ASSERT_EQ(e.mAttributes["i"], std::to_string(starts));
      ASSERT_EQ(e.mAttributes["v"], "\xE9\x80");
      ++starts;
    }
  }
  EXPECT_FALSE(parser.HasFailed()) << parser.GetErrorText();
  EXPECT_EQ(starts, count);
  EXPECT_EQ(parser.GetCurrentLineNum(), 2 * count + 2);
}

}  // namespace
