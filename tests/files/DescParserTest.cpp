/*
 * Tests a parser that cuts descriptor text into commands, turns each into a list of words and
 * nested lists, and hands it to a virtual handler. A recording subclass keeps each command as text
 * with its line number and stores defines, so tests can compare the parser's output with plain
 * strings. The first tests feed text from memory and check splitting, line numbers and errors. The
 * later ones use stored defines to check name lookup and conversions, and the last loads by file
 * name with a pack and a disk file both present.
 */
#include "files/DescParser.h"

#include <gtest/gtest.h>

#include "base/Common.h"
#include "support/ResourceFixture.h"

namespace {

using namespace Kiln;

// Records every command as text; "Define NAME VALUE" stores a define, resolving a
// list value as the font data does.
class RecordingParser : public DescParser {
 public:
  // Recording comes before any check that can fail, so a rejected command still shows up in
  // mCommands. Returning false stops the load.
  bool HandleCommand(const ListDataElement& params) override {
    mCommands.push_back(DataElementToString(&params));
    mLines.push_back(mCurrentLineNum);
    // The cast needs a plain word in first place. The parser refuses a command that starts with a
    // list ("Missing Command") before it gets here.
    const std::string word = static_cast<const SingleDataElement*>(params.mElements[0].get())->mString;
    // Other shapes are recorded but store nothing: "Define A 1\nDefine B 2" arrives as one command
    // of six elements and defines neither name.
    if (word == "Define" && params.mElements.size() == 3 && !params.mElements[1]->mIsList) {
      // Keys are upper case, which lets a lookup of "name" find "Define Name".
      const std::string name = StringToUpper(static_cast<SingleDataElement*>(params.mElements[1].get())->mString);
      std::unique_ptr<DataElement> value;
      if (params.mElements[2]->mIsList) {
        auto list = std::make_unique<ListDataElement>();
        if (!ResolveList(static_cast<ListDataElement*>(params.mElements[2].get()), list.get())) return false;
        value = std::move(list);
      } else {
        value = params.mElements[2]->Duplicate();
      }
      mDefines[name] = std::move(value);
    }
    return word != "Fail";
  }

  // Entry i here and entry i of mLines describe the same command.
  std::vector<std::string> mCommands;
  std::vector<int> mLines;
};

// Returns everything the parser has recorded so far, including commands handled before a failure.
std::vector<std::string> Load(RecordingParser& p, const std::string& text, bool* ok = nullptr) {
  auto source = MakeMemorySource(text.data(), text.size());
  bool result = p.LoadDescriptorSource(*source);
  if (ok) *ok = result;
  return p.mCommands;
}

using V = std::vector<std::string>;

// Only ';' ends a command; a newline merely separates words. A '#' inside a line after a word, as
// in "B #not", belongs to the word.
TEST(DescParser, SplitsFilesIntoCommands) {
  const struct {
    std::string text;
    V commands;
  } cases[] = {
      {"Define A 1\nDefine B 2", {"(Define, A, 1, Define, B, 2)"}},
      {"A 1;B 2", {"(A, 1)", "(B, 2)"}},
      {";;\n\n  ;A;", {"(A)"}},
      {"Define X 'a;b';", {"(Define, X, 'a;b')"}},
      {"# comment; not a command\nA 1; # also a comment\n B #not; C", {"(A, 1)", "(B, #not)", "(C)"}},
      {"A (1,\n# skipped\n   2)", {"(A, (1, 2))"}},
      {"A 'x\n   y'", {"(A, 'x\ny')"}},
      {"A\r\n1;\r\n", {"(A, 1)"}},
      {"A a\\ b", {"(A, a b)"}},
      {"A \\(", {"(A, ()"}},
      {"A x (1 2)", {"(A, x, (1, 2))"}},
      {"A (1)(2) (1)x", {"(A, (1), (2), (1), x)"}},
      // Inside quotes the reader keeps an escaped quote from closing them; the
      // tokenizer then drops the backslash.
      {"A 'it\\'s; still' B", {"(A, 'it's; still', B)"}},
      {"A \"q \\\" ;\" B", {"(A, \"q \" ;\", B)"}},
  };
  for (const auto& c : cases) {
    RecordingParser p;
    bool ok = false;
    EXPECT_EQ(Load(p, c.text, &ok), c.commands) << c.text;
    EXPECT_TRUE(ok) << c.text << ": " << p.mError;
    EXPECT_EQ(p.mCurrentLineNum, 0);
    EXPECT_EQ(p.mCurrentLine, "");
  }
}

TEST(DescParser, ReportsTheLineACommandStartsOn) {
  RecordingParser p;
  Load(p, "\n# c\n\n  A 1;\nB\n2; C");
  EXPECT_EQ(p.mLines, (std::vector<int>{4, 5, 6}));
}

// Commands ahead of the faulty one have already been handled and stay recorded. The "Fail" case
// expects empty error text because the handler refuses without setting mError.
TEST(DescParser, Failures) {
  const struct {
    std::string text;
    V commands;
    std::string error;
  } cases[] = {
      {"A 1; B ); C", {"(A, 1)"}, "Unexpected List End"},
      {"A x(1 2)", {}, "Unexpected List Start"},
      {"A 'open", {}, "Unterminated Single Quotes"},
      {"A \"open", {}, "Unterminated Double Quotes"},
      {"A (1 (2)", {}, "Unterminated List"},
      {"(A) 1", {}, "Missing Command"},
      // Outside quotes a backslash and a quote open quotes for the reader (the ';'
      // does not end the command) but are one literal character to the tokenizer.
      {"A \\'x; y' z", {}, "Unterminated Single Quotes"},
      {"Fail; A", {"(Fail)"}, ""},
      {"Define L (1 undefined)", {"(Define, L, (1, undefined))"}, "Unable to Dereference \"undefined\""},
      {"A " + std::string(DescParser::kMaxListDepth + 1, '(') + std::string(DescParser::kMaxListDepth + 1, ')'),
       {},
       "Lists Nested Too Deep"},
  };
  for (const auto& c : cases) {
    RecordingParser p;
    bool ok = true;
    EXPECT_EQ(Load(p, c.text, &ok), c.commands) << c.text;
    EXPECT_FALSE(ok) << c.text;
    EXPECT_EQ(p.mError, c.error) << c.text;
    EXPECT_EQ(p.mCurrentLineNum, 0);
  }
}

// No list here is written more than one level deep, but resolving adds a level per define: D1
// becomes ((1)), D2 becomes (((1))). The limit must therefore also hold while names are resolved.
TEST(DescParser, DefinesDoNotNestWithoutBound) {
  RecordingParser p;
  std::string text = "Define D0 (1);";
  for (int i = 1; i <= 2 * DescParser::kMaxListDepth; ++i)
    text += "Define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + ");";
  bool ok = true;
  Load(p, text, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(p.mError, "Lists Nested Too Deep");
}

// Within the quotes, a run of the enclosing quote loses one: one gives none, two give one, three
// give two. IsImmediate goes by the first character, so "9x" and "-abc" count as literals.
TEST(DescParser, UnquotesAndTellsLiteralsFromNames) {
  RecordingParser p;
  EXPECT_EQ(p.Unquote("'abc'"), "abc");
  EXPECT_EQ(p.Unquote("'it''s'"), "it's");
  EXPECT_EQ(p.Unquote("'it's'"), "its");
  EXPECT_EQ(p.Unquote("'a'''b'"), "a''b");
  EXPECT_EQ(p.Unquote("\"say 'hi'\""), "say 'hi'");
  EXPECT_EQ(p.Unquote("plain"), "plain");
  for (const char* literal : {"0", "9x", "-abc", "+1", "'q'", "\"q\""}) EXPECT_TRUE(p.IsImmediate(literal)) << literal;
  for (const char* name : {"abc", "_x", "", "(1)"}) EXPECT_FALSE(p.IsImmediate(name)) << name;
}

TEST(DescParser, Conversions) {
  RecordingParser p;
  bool ok = false;
  Load(p,
       "Define Name 'Arial';Define Nums (1 0x10 -3);Define Reals (0.5 '2.');Define Mixed (Name -abc (2));"
       "Define Single 7;",
       &ok);
  // Stops the test here, since the checks below look up these defines.
  ASSERT_TRUE(ok) << p.mError;
  auto parse = [&](const std::string& text) {
    ListDataElement list;
    EXPECT_TRUE(p.ParseToList(text, &list, false, nullptr)) << text;
    // The local list owns its elements, so the caller gets a copy that outlives it.
    return list.mElements[0]->Duplicate();
  };

  std::string s;
  EXPECT_TRUE(p.DataToString(parse("name").get(), &s));
  EXPECT_EQ(s, "Arial");
  EXPECT_TRUE(p.DataToString(parse("'lit''s'").get(), &s));
  EXPECT_EQ(s, "lit's");
  EXPECT_FALSE(p.DataToString(parse("Nums").get(), &s));
  EXPECT_FALSE(p.DataToString(parse("(a)").get(), &s));

  std::vector<std::string> strings;
  EXPECT_FALSE(p.DataToStringVector(parse("Mixed").get(), &strings));  // holds a list item
  EXPECT_TRUE(strings.empty());
  EXPECT_TRUE(p.DataToStringVector(parse("(Name 'x y' -abc 3)").get(), &strings));
  // A string reached through a define keeps its quotes here, while one written directly loses
  // them. DataToString strips both.
  EXPECT_EQ(strings, (V{"'Arial'", "x y", "-abc", "3"}));
  EXPECT_FALSE(p.DataToStringVector(parse("Single").get(), &strings));
  // Clears text left by earlier calls, so the check below sees only this call's error.
  p.mError.clear();
  EXPECT_FALSE(p.DataToStringVector(parse("Nothing").get(), &strings));
  EXPECT_EQ(p.mError, "Unable to Dereference \"Nothing\"");

  std::vector<int> ints;
  EXPECT_TRUE(p.DataToIntVector(parse("Nums").get(), &ints));
  // Hexadecimal is accepted, 0x10 giving 16; for reals, the exponent form 1e3 is refused below.
  EXPECT_EQ(ints, (std::vector<int>{1, 16, -3}));
  EXPECT_FALSE(p.DataToIntVector(parse("(1 x2)").get(), &ints));
  std::vector<double> reals;
  EXPECT_TRUE(p.DataToDoubleVector(parse("Reals").get(), &reals));
  EXPECT_EQ(reals, (std::vector<double>{0.5, 2.0}));
  EXPECT_FALSE(p.DataToDoubleVector(parse("(1e3)").get(), &reals));

  ListDataElement list;
  EXPECT_TRUE(p.DataToList(parse("Mixed").get(), &list));
  EXPECT_EQ(p.DataElementToString(&list), "('Arial', -abc, (2))");
  // Reuses the filled list: the result replaces the old contents instead of being appended.
  EXPECT_TRUE(p.DataToList(parse("(Single (Name))").get(), &list));
  EXPECT_EQ(p.DataElementToString(&list), "(7, ('Arial'))");
  // A refused conversion leaves the output alone; the copies below still expect the previous
  // contents.
  EXPECT_FALSE(p.DataToList(parse("Single").get(), &list));

  ListDataElement copy(list);
  ListDataElement assigned;
  assigned = copy;
  EXPECT_EQ(p.DataElementToString(&assigned), "(7, ('Arial'))");
  // Different pointers show that nested lists are cloned, not shared.
  EXPECT_NE(assigned.mElements[1].get(), list.mElements[1].get());
}

class DescFileTest : public restest::ResourceTest {};

TEST_F(DescFileTest, LoadsFromThePackFirst) {
  WritePack("main.pak", {{"fonts\\f.txt", 0, "Define A 1;\r\nLayer 'x';\r\n"}});
  ASSERT_TRUE(CurrentPakInterface()->AddPakFile("main.pak"));
  // Were the disk copy read, the commands would be "(Disk)". The pack entry also matches despite
  // its backslash and lower-case name.
  mDir.Write("fonts/f.txt", "Disk;");
  RecordingParser p;
  EXPECT_TRUE(p.LoadDescriptor("fonts/F.txt"));
  EXPECT_EQ(p.mCommands, (V{"(Define, A, 1)", "(Layer, 'x')"}));
  RecordingParser missing;
  // A load must clear old error text even when the file is not found.
  missing.mError = "stale";
  EXPECT_FALSE(missing.LoadDescriptor("fonts/none.txt"));
  EXPECT_EQ(missing.mError, "");
}

}  // namespace
