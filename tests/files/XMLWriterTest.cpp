/*
 * Writes small documents through XMLWriter and compares the resulting bytes, error texts and
 * folder contents with fixed expectations. Each case opens a file, nests StartElement and
 * StopElement calls with attributes between them, then lets CloseFile put the result under its
 * final name. Until that close succeeds, whatever stood under the name must remain. The last test
 * feeds the output to XMLParser, so writer and parser are checked as a pair.
 */
#include "files/XMLWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "files/XMLParser.h"
#include "support/ResourceFixture.h"

namespace {

using Kiln::XMLWriter;

class XMLWriterTest : public restest::ResourceTest {};

TEST_F(XMLWriterTest, WritesANestedDocument) {
  XMLWriter w;
  ASSERT_TRUE(w.OpenFile("anime.xml"));
  EXPECT_TRUE(w.StartElement("PersonAnime"));
  EXPECT_TRUE(w.WriteAttribute("Name", "Cook"));
  EXPECT_TRUE(w.WriteAttribute("ShiftX", 5));
  EXPECT_TRUE(w.StartElement("Images"));
  EXPECT_TRUE(w.StopElement());
  EXPECT_TRUE(w.StartElement("Frames"));
  EXPECT_TRUE(w.StartElement("Frame"));
  // Only the second space of a run is encoded, so two spaces become a plain space plus &nbsp;, and
  // the newline becomes &cr;.
  EXPECT_TRUE(w.WriteAttribute("Text", "a  b\nc \"d\" & <e> 'f'"));
  EXPECT_TRUE(w.StopElement());
  EXPECT_TRUE(w.StopElement());
  EXPECT_TRUE(w.StopElement());
  EXPECT_TRUE(w.CloseFile());
  // Images and Frame have no children and collapse to a self-closing tag, while Frames gets an end
  // tag because Frame was written inside it.
  EXPECT_EQ(mDir.Read("anime.xml"),
            "<PersonAnime Name=\"Cook\" ShiftX=\"5\">\n"
            "\t<Images/>\n"
            "\t<Frames>\n"
            "\t\t<Frame Text=\"a &nbsp;b&cr;c &quot;d&quot; &amp; &lt;e&gt; &apos;f&apos;\"/>\n"
            "\t</Frames>\n"
            "</PersonAnime>\n");
  EXPECT_FALSE(mPlatform.files->Exists("anime.xml.tmp"));
}

TEST_F(XMLWriterTest, WarnsOfOddNamesAndClosesWhatIsOpen) {
  XMLWriter w;
  ASSERT_TRUE(w.OpenFile("odd.xml"));
  EXPECT_TRUE(w.StartElement("my-node"));
  // The attribute's warning lands after the start tag, since a comment cannot stand inside one;
  // the node name's warning comes before its tag.
  EXPECT_TRUE(w.WriteAttribute("x.y", "1"));
  EXPECT_TRUE(w.StartElement("b"));
  EXPECT_TRUE(w.StartElement("c"));
  // Three elements are still open here. CloseFile ends them innermost first: c, being empty, as a
  // self-closing tag, then b and my-node with end tags.
  EXPECT_TRUE(w.CloseFile());
  EXPECT_EQ(mDir.Read("odd.xml"),
            "<!--  WARNING: my-node is an Invalid Node Name. -->\n"
            "<my-node x.y=\"1\">\n"
            "<!--  WARNING: x.y is an invalid Attribute Name. -->\n"
            "\t<b>\n"
            "\t\t<c/>\n"
            "\t</b>\n"
            "</my-node>\n");
  EXPECT_FALSE(w.CloseFile());
  EXPECT_EQ(w.GetErrorText(), "File not Open");
}

TEST_F(XMLWriterTest, FailuresAreStickyAndKeepTheOldFile) {
  mDir.Write("save.xml", "old");
  const struct {
    const char* what;
    // Setup calls are chained with &&, so a failing setup would also return false; the error text
    // comparison shows that the intended call failed.
    std::function<bool(XMLWriter&)> calls;
    const char* error;
  } cases[] = {
      {"stop without start", [](XMLWriter& w) { return w.StopElement(); },
       "Stop Element Calls do not match StartElement Calls."},
      {"attribute without element", [](XMLWriter& w) { return w.WriteAttribute("a", "1"); },
       "No Element Nodes Open for Writing Attributes."},
      {"attribute after a child",
       [](XMLWriter& w) {
         // Stopping b makes a current again, but a's start tag was already ended when b began, so
         // the error names a.
         return w.StartElement("a") && w.StartElement("b") && w.StopElement() && w.WriteAttribute("x", "1");
       },
       "Attributes Section already closed for a"},
      {"unwritable element name", [](XMLWriter& w) { return w.StartElement("a b"); },
       "Node Name \"a b\" cannot be written."},
      {"unwritable attribute name", [](XMLWriter& w) { return w.StartElement("a") && w.WriteAttribute("x=", "1"); },
       "Attribute Name \"x=\" cannot be written."},
  };
  for (const auto& c : cases) {
    XMLWriter w;
    ASSERT_TRUE(w.OpenFile("save.xml"));
    EXPECT_FALSE(c.calls(w)) << c.what;
    EXPECT_EQ(w.GetErrorText(), c.error) << c.what;
    // The name is valid, so this call fails only because of the earlier error.
    EXPECT_FALSE(w.StartElement("later")) << c.what;
    EXPECT_FALSE(w.CloseFile()) << c.what;
    EXPECT_EQ(mDir.Read("save.xml"), "old") << c.what;
    EXPECT_FALSE(mPlatform.files->Exists("save.xml.tmp")) << c.what;
  }
  // The explicit length 3 keeps the zero byte; without it the string would end at "a", a writable
  // name.
  const std::vector<std::string> unwritable = {
      "", "?pi", "!--x", "a/b", "a<b", "a>b", "a\"b", "a&b", std::string("a\0b", 3), "a\tb"};
  for (const std::string& bad : unwritable) {
    XMLWriter w;
    ASSERT_TRUE(w.OpenFile("save.xml"));
    EXPECT_FALSE(w.StartElement(bad)) << bad;
  }
  // Never closed: the old file stays.
  {
    // The inner scope destroys the writer before the file is read, so destruction alone must not
    // replace it.
    XMLWriter w;
    ASSERT_TRUE(w.OpenFile("save.xml"));
    EXPECT_TRUE(w.StartElement("a"));
  }
  EXPECT_EQ(mDir.Read("save.xml"), "old");

  XMLWriter w;
  EXPECT_FALSE(w.StartElement("a"));
  EXPECT_EQ(w.GetErrorText(), "No File Opened for writing");
  EXPECT_FALSE(w.OpenFile("no/such/folder/x.xml"));
  EXPECT_EQ(w.GetErrorText(), "Unable to open file no/such/folder/x.xml");
}

// A name as long as a folder entry may be still has room for its temporary file.
TEST_F(XMLWriterTest, WritesAFileWhoseNameIsAsLongAsANameMayBe) {
  // 251 letters plus ".xml" make 255 characters, a common limit for one name; appending ".tmp"
  // would need 259.
  const std::string name = std::string(251, 'a') + ".xml";
  XMLWriter w;
  ASSERT_TRUE(w.OpenFile(name)) << w.GetErrorText();
  EXPECT_TRUE(w.StartElement("a"));
  EXPECT_TRUE(w.CloseFile()) << w.GetErrorText();
  EXPECT_EQ(mDir.Read(name), "<a/>\n");
  for (const auto& entry : std::filesystem::directory_iterator(mDir.Path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

TEST(XMLEncodeString, Table) {
  EXPECT_EQ(Kiln::XMLEncodeString("a  b"), "a &nbsp;b");
  // Of three spaces the first stays plain and the other two become entities.
  EXPECT_EQ(Kiln::XMLEncodeString("   "), " &nbsp;&nbsp;");
  EXPECT_EQ(Kiln::XMLEncodeString("x\ny"), "x&cr;y");
  EXPECT_EQ(Kiln::XMLEncodeString("\"&'<>"), "&quot;&amp;&apos;&lt;&gt;");
}

// Any value the writer writes reads back unchanged, whatever bytes it holds.
TEST_F(XMLWriterTest, AnyAttributeValueReadsBackUnchanged) {
  // The fixed seed gives the same values on every run, so a reported index can be reproduced.
  std::mt19937 rng(20240611);
  const std::string alphabet = std::string(" \n\r\t=/\"'&;<>?!-#", 16) + "abc&nbsp;&cr;";
  // Texts such as "&amp;" must come back literally, not as the character they would stand for.
  std::vector<std::string> values = {
      "",      " ",      "  ",          "/", "x/", "a=b", "\r\n", "\r", "&amp;", "&nbsp;", std::string("\0", 1),
      " lead", "trail ", "\xE9\xFF\x80"};
  for (int i = 0; i < 400; ++i) {
    std::string v;
    const int length = int(rng() % 24);
    for (int k = 0; k < length; ++k)
      v.push_back(rng() % 3 == 0 ? char(rng() & 0xFF) : alphabet[rng() % alphabet.size()]);
    values.push_back(v);
  }

  XMLWriter w;
  ASSERT_TRUE(w.OpenFile("values.xml"));
  ASSERT_TRUE(w.StartElement("Values"));
  for (const std::string& v : values) {
    ASSERT_TRUE(w.StartElement("V"));
    ASSERT_TRUE(w.WriteAttribute("a", v));
    ASSERT_TRUE(w.WriteAttribute("b", v));
    // The child forces V's start tag to end in ">" instead of "/>", right after the value of b.
    ASSERT_TRUE(w.StartElement("Child"));
    ASSERT_TRUE(w.StopElement());
    ASSERT_TRUE(w.StopElement());
  }
  ASSERT_TRUE(w.CloseFile());

  Kiln::XMLParser parser;
  ASSERT_TRUE(parser.OpenFile("values.xml"));
  Kiln::XMLElement e;
  size_t index = 0;
  while (parser.NextElement(&e)) {
    // Skips Values, Child and everything that is not a start, keeping index in step with the
    // values written.
    if (e.mType != Kiln::XMLElement::TYPE_START || e.mValue != "V") continue;
    ASSERT_LT(index, values.size());
    EXPECT_EQ(e.mAttributes["a"], values[index]) << "value " << index;
    EXPECT_EQ(e.mAttributes["b"], values[index]) << "value " << index;
    ++index;
  }
  EXPECT_FALSE(parser.HasFailed()) << parser.GetErrorText() << " at line " << parser.GetCurrentLineNum();
  // Catches a loop that ended before every value was compared.
  EXPECT_EQ(index, values.size());
}

}  // namespace
