// The XML reader of the work tree against a copy of the reader at an earlier
// revision (built by run.sh as RefXMLParser): every element, attribute order, line
// number and error must agree, over generated documents (some changed by the caller
// between elements, as callers may) or over the files of given folders, each also
// shifted across the reader's 64 KB read block. Mismatches are saved to the folder
// named by XMLDIFF_OUT (default: the current one).
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "BenchXml.h"
#include "files/XMLParser.h"
#include "ref_parser.h"

// Scrambles a number by shifts, xors and odd multiplications, each of which can be undone, so
// distinct inputs give distinct results and neighbouring element counts lead to unrelated choices
// in Run. Zero stays zero.
static uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

// Changes an element as a caller might between two reads. It is a template so that both readers'
// element types get the same treatment, and the choice rests on h alone: Run derives the same h
// for both, so the change itself adds no difference to the transcripts.
template <class E>
static void Mutate(E& e, uint64_t h) {
  switch (h % 12) {
    case 0: e.mAttributes["x"] = "added"; break;
    case 1:
      // Erasing can leave an entry of the order list referring to a removed attribute. Run prints
      // the lists before it calls Mutate, and nothing may follow that entry until the next read.
      if (!e.mAttributes.empty()) e.mAttributes.erase(e.mAttributes.begin());
      break;
    case 2:
      if (!e.mAttributeOrder.empty()) e.mAttributeOrder.pop_back();
      break;
    case 3:
      if (!e.mAttributes.empty()) {
        // The number of attributes stays the same unless an earlier one is already named "w"; that
        // one is then overwritten and the total drops by one.
        e.mAttributes.erase(std::prev(e.mAttributes.end()));
        e.mAttributes["w"] = "s";
      }
      break;
    case 4: e.mAttributes.clear(); break;
    case 5:
      e.mAttributes.clear();
      e.mAttributeOrder.clear();
      break;
    case 6: {
      E copy = e;
      e = copy;
    } break;
    case 7:
      if (!e.mAttributes.empty()) e.mAttributes.begin()->second += "zz";
      break;
    case 8:
      e.mValue = "changed";
      e.mSection += "/q";
      break;
    case 9:
      if (!e.mAttributeOrder.empty()) e.mAttributeOrder.reverse();
      break;
    case 10: break;  // a swapped-in copy would leave the order list pointing into a freed map
    default: break;
  }
}

// Reads the document to its end and returns a transcript for Check to compare: a line per element,
// then the failure flag, the error text and the last line number. One element object goes into all
// the NextElement calls, so whatever Mutate did to it is still there when the reader fills it
// again.
template <class P, class E>
static std::string Run(const std::string& doc, int mutateMode, uint64_t seed) {
  std::ostringstream out;
  P parser;
  if (!parser.OpenSource("d", Kiln::MakeMemorySource(doc.data(), doc.size()))) return "open failed";
  E e;
  uint64_t k = 0;
  while (parser.NextElement(&e)) {
    out << e.mType << '|' << e.mSection << '|' << e.mValue << '|' << e.mInstruction << '|' << parser.GetCurrentLineNum()
        << "|{";
    for (auto& kv : e.mAttributes) out << kv.first << '=' << kv.second << ';';
    out << "}[";
    for (auto& it : e.mAttributeOrder) out << it->first << '=' << it->second << ';';
    out << "]\n";
    ++k;
    if (mutateMode) {
      // The element's count is mixed with the seed: for seed 7 the first element hashes 7000022.
      // About a third of the elements are changed, and the kind of change comes from bits above
      // the hash's low byte.
      uint64_t h = Mix(seed * 1000003 + k);
      if (h % 3 == 0) {
        int m = int((h >> 8) % 12);
        if (m == 10) m = 11;
        Mutate(e, uint64_t(m));
      }
    }
  }
  out << "END " << parser.HasFailed() << ' ' << parser.GetErrorText() << ' ' << parser.GetCurrentLineNum();
  return out.str();
}

// The order matters: the first twenty entries, up to "?>", are markup and white space, and both
// the byte overwrite in Generate and the big documents in main pick from them with r() % 20. Add
// other tokens after those.
static const char* kTokens[] = {
    "<",
    ">",
    "/",
    "?",
    "=",
    "\"",
    "'",
    "&",
    ";",
    " ",
    "\t",
    "\r",
    "\n",
    "\r\n",
    "!",
    "-",
    "<!--",
    "-->",
    "<?",
    "?>",
    "&amp;",
    "&lt;",
    "&gt;",
    "&quot;",
    "&apos;",
    "&nbsp;",
    "&cr;",
    "&bogus;",
    "&am",
    "a",
    "b",
    "c",
    "x",
    "Level",
    "Name",
    "1",
    "22",
    "\xC3\xA9",
    "\xE2\x82\xAC",
    "\xFF",
    "\xC0\xAF",
    "\x01",
    "\x7F",
    "\xF0\x9F\x98\x80",
    "\xED\xA0\x80",
    "  ",
    "/>",
    "</",
    "=\"",
    "\" ",
    "\xEF\xBB\xBF",
};

static std::string Name(std::mt19937_64& r) {
  static const char* names[] = {"a",
                                "b",
                                "c",
                                "Level",
                                "Customer",
                                "x&amp;y",
                                "a?b",
                                "LongElementNameHere_",
                                "!--x",
                                "n1",
                                "AVeryLongAttributeNameIndeed"};
  // The divisor is the length of the list above and has to change with it; the same holds in Value
  // and Space.
  return names[r() % 11];
}
static std::string Value(std::mt19937_64& r) {
  static const char* vals[] = {"",
                               "1",
                               "x/",
                               "a b",
                               "x=y",
                               "&lt;&gt;",
                               "Welcome back &amp; good luck, chef!",
                               "line\r\nbreak",
                               "l\rcr",
                               "0123456789abcdef0123",
                               "&bogus",
                               "\xC3\xA9",
                               "semi;colon",
                               "&",
                               "&nbsp;&cr;"};
  return vals[r() % 15];
}
static std::string Space(std::mt19937_64& r) {
  static const char* sp[] = {" ", " ", " ", "  ", "\n", "\r\n", "\t", "\r", " \r\n  "};
  return sp[r() % 9];
}

// Writes up to three items (comments, instructions, text or elements) and calls itself for the
// content of an element. The budget is passed by value, so a nested call does not use up its
// caller's. With the 30 that Generate passes, the depth limit is what ends the recursion: a level
// spends at most two before its last nested call.
static std::string Structured(std::mt19937_64& r, int depth, int budget) {
  std::string s;
  int n = int(r() % 4);
  for (int i = 0; i < n && budget > 0; ++i, --budget) {
    switch (r() % 10) {
      case 0: s += "<!-- c " + Value(r) + " -->"; break;
      case 1: s += "<?pi " + Value(r) + "?>"; break;
      case 2: s += Value(r) + Space(r) + "text" + Space(r); break;
      default: {
        std::string name = Name(r);
        s += "<" + name;
        int na = int(r() % 7);
        // Names are drawn with repetition and "k" is listed twice, so elements that repeat an
        // attribute are common.
        std::vector<std::string> keys = {"k",       "j", "Kind", "Arrive", "k", "AVeryLongAttributeNameIndeed",
                                         "a&amp;b", "/", "v"};
        for (int a = 0; a < na; ++a) {
          s += Space(r);
          std::string key = keys[r() % keys.size()];
          switch (r() % 8) {
            case 0: s += key + "=" + std::to_string(r() % 100); break;
            case 1: s += key; break;
            case 2: s += key + " = \"" + Value(r) + "\""; break;
            default: s += key + "=\"" + Value(r) + "\""; break;
          }
        }
        if (r() % 8 == 0) s += Space(r);
        if (r() % 3 == 0) {
          s += "/>";
        } else {
          s += ">";
          if (depth < 6) s += Structured(r, depth + 1, budget);
          // One element in thirty is closed under a wrong name, to compare how the readers report
          // the error and its line.
          s += (r() % 30 == 0) ? "</zz>" : "</" + name + (r() % 10 == 0 ? Space(r) : std::string()) + ">";
        }
      }
    }
    if (r() % 2) s += Space(r);
  }
  return s;
}

// Three documents in ten are loose tokens and raw bytes, four are structured text with up to two
// byte mutations, and three are structured text left whole. The encoding step afterwards applies
// to all of them.
static std::string Generate(std::mt19937_64& r) {
  std::string s;
  int kind = int(r() % 10);
  if (kind < 3) {
    int n = int(r() % 40);
    for (int i = 0; i < n; ++i) {
      if (r() % 4 == 0)
        s += char(r() & 0xFF);
      else
        s += kTokens[r() % (sizeof(kTokens) / sizeof(kTokens[0]))];
    }
  } else {
    s = Structured(r, 0, 30);
    // A few byte mutations.
    int m = kind < 7 ? int(r() % 3) : 0;
    for (int i = 0; i < m && !s.empty(); ++i) {
      size_t at = r() % s.size();
      switch (r() % 3) {
        // Taking just the token's first byte keeps the length unchanged, unlike the erase and
        // insert below.
        case 0: s[at] = kTokens[r() % 20][0]; break;
        case 1: s.erase(at, 1); break;
        case 2: s.insert(at, kTokens[r() % (sizeof(kTokens) / sizeof(kTokens[0]))]); break;
      }
    }
  }
  switch (r() % 12) {
    case 0: s = "\xEF\xBB\xBF" + s; break;
    case 1:
    case 2: {  // UTF-16 either way
      bool big = r() % 2;
      std::string u = big ? "\xFE\xFF" : "\xFF\xFE";
      // Each byte becomes one 16-bit unit with a zero high byte: "<" turns into 00 3C in the
      // big-endian form and 3C 00 in the other.
      for (unsigned char c : s) {
        if (big) {
          u += '\0';
          u += char(c);
        } else {
          u += char(c);
          u += '\0';
        }
      }
      // The explicit length of 2 keeps the zero byte; without it the first string would be cut to
      // one byte and the second would be empty.
      if (r() % 5 == 0) u += big ? std::string("\xD8\x00", 2) : std::string("\x00\xD8", 2);
      s = u;
      break;
    }
    default: break;
  }
  return s;
}

static long gDocs = 0, gBad = 0;
// Compares the two readers' transcripts twice, first with the elements left alone and then with
// changes between reads. The document counts once in gDocs, but it can add two to gBad.
static void Check(const std::string& doc, uint64_t seed) {
  for (int mode = 0; mode < 2; ++mode) {
    std::string a = Run<Kiln::XMLParser, Kiln::XMLElement>(doc, mode, seed);
    std::string b = Run<Kiln::RefXMLParser, Kiln::RefXMLElement>(doc, mode, seed);
    if (a != b) {
      // The count goes on past five, but just the first five mismatches are saved and printed,
      // which keeps a broad failure readable.
      if (++gBad <= 5) {
        const char* dir = getenv("XMLDIFF_OUT");
        char name[512];
        snprintf(name, sizeof name, "%s/mismatch_%ld.xml", dir ? dir : ".", gBad);
        std::ofstream(name, std::ios::binary) << doc;
        fprintf(stderr, "MISMATCH mode %d seed %llu saved %s\n--- new\n%s\n--- ref\n%s\n", mode,
                (unsigned long long)seed, name, a.substr(0, 2000).c_str(), b.substr(0, 2000).c_str());
      }
    }
  }
  ++gDocs;
}

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "files") {
    for (int i = 2; i < argc; ++i) {
      // A path that does not open as a folder is read as a single file.
      DIR* d = opendir(argv[i]);
      if (!d) {
        std::ifstream f(argv[i], std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        Check(ss.str(), i);
        continue;
      }
      while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::string path = std::string(argv[i]) + "/" + e->d_name;
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        std::string doc = ss.str();
        // The running document count serves as the seed, so the changes a file receives depend on
        // the order in which readdir lists the folder.
        Check(doc, gDocs);
        // The same across the reader's block edge.
        if (doc.size() < 4096)
          for (int pad : {65536 - 3, 65536 - 17, 65536 + 5}) Check(std::string(size_t(pad), ' ') + doc, gDocs);
      }
      closedir(d);
    }
  } else {
    uint64_t seed0 = argc > 2 ? strtoull(argv[2], 0, 10) : 1;
    long n = argc > 1 ? atol(argv[1]) : 100000;
    std::mt19937_64 r(seed0);
    for (long i = 0; i < n; ++i) {
      std::string doc = Generate(r);
      if (i % 200 == 0) {
        // Across the block edge: padding of spaces or CR LF pairs before the document.
        size_t pad = 65536 - (r() % 64);
        // An empty string here means that CR LF pairs were chosen. An odd pad then comes out one
        // byte short: 65473 gives 32736 pairs, or 65472 bytes.
        std::string p = (r() % 2) ? std::string(pad, ' ') : std::string();
        if (p.empty())
          for (size_t k = 0; k + 2 <= pad; k += 2) p += "\r\n";
        // The comma keeps both halves under the if, so the opening and closing tags are added
        // together and the padding becomes text inside an element.
        if (r() % 3 == 0) p = "<r>" + p, doc += "</r>";
        doc = p + doc;
      }
      // The large factor keeps the seeds of neighbouring runs apart: with seed0 1, document 5 gets
      // 1000000012.
      Check(doc, seed0 * 1000000007ULL + uint64_t(i));
    }
    // Big documents: the bench file and mutations of it.
    std::string big = MakeBenchXml(300000);
    Check(big, 7);
    // Each round starts from a fresh copy, so a document carries three insertions and damage does
    // not build up.
    for (int i = 0; i < 20; ++i) {
      std::string d = big;
      for (int m = 0; m < 3; ++m) {
        size_t at = r() % d.size();
        d.insert(at, kTokens[r() % 20]);
      }
      Check(d, 8 + uint64_t(i));
    }
  }
  printf("docs %ld mismatches %ld\n", gDocs, gBad);
  return gBad != 0;
}
