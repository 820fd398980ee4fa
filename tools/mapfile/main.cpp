// mapfile PROGRAM OUTPUT: the program's functions and line table as a text map.
//
// The format is the one the crash reporter reads: the code is section 0001 and
// every offset is from the program's load address (its lowest loaded page), so an
// address in a running process minus the module's base is the offset here.
//   public symbol:  " SSSS:OOOOOOOO       name 0000000000000000 f"
//   line header:    "Line numbers for <unit>(<source file>) segment .text"
//   line rows:      exactly 80 characters, four entries of "%6d SSSS:OOOOOOOO"
// A last row with fewer than four entries repeats its last entry, since the
// reader only takes full rows and a repeated key changes nothing.
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kSection = 1;
constexpr uint64_t kPage = 4096;
constexpr size_t kMaxNameLength = 4000;  // the reader's lines stop at 4095 characters

struct LineEntry {
  int line;
  uint32_t offset;
};

bool Fail(const char* what, const char* path) {
  std::fprintf(stderr, "mapfile: %s: %s (%s)\n", path, what, elf_errmsg(-1));
  return false;
}

// The lowest address of a loaded segment, rounded down to its page: the base a
// running process reports for the module.
bool LoadBase(Elf* elf, uint64_t* base) {
  size_t count = 0;
  if (elf_getphdrnum(elf, &count) != 0) return false;
  bool found = false;
  for (size_t i = 0; i < count; ++i) {
    GElf_Phdr header;
    if (gelf_getphdr(elf, static_cast<int>(i), &header) == nullptr || header.p_type != PT_LOAD) continue;
    const uint64_t start = header.p_vaddr & ~(kPage - 1);
    if (!found || start < *base) *base = start;
    found = true;
  }
  return found;
}

// Functions of the full symbol table (static ones included), else of the
// dynamic one, keyed by offset. A name with a blank cannot be read back: skipped.
std::map<uint32_t, std::string> Functions(Elf* elf, uint64_t base) {
  std::map<uint32_t, std::string> functions;
  for (const Elf64_Word wanted : {SHT_SYMTAB, SHT_DYNSYM}) {
    Elf_Scn* section = nullptr;
    while ((section = elf_nextscn(elf, section)) != nullptr) {
      GElf_Shdr header;
      if (gelf_getshdr(section, &header) == nullptr || header.sh_type != wanted || header.sh_entsize == 0) continue;
      Elf_Data* data = elf_getdata(section, nullptr);
      if (data == nullptr) continue;
      const size_t count = header.sh_size / header.sh_entsize;
      for (size_t i = 0; i < count; ++i) {
        GElf_Sym symbol;
        if (gelf_getsym(data, static_cast<int>(i), &symbol) == nullptr) continue;
        if (GELF_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF || symbol.st_value < base) {
          continue;
        }
        const char* name = elf_strptr(elf, header.sh_link, symbol.st_name);
        if (name == nullptr || *name == '\0' || std::strchr(name, ' ') != nullptr) continue;
        if (std::strlen(name) > kMaxNameLength) continue;
        functions.emplace(static_cast<uint32_t>(symbol.st_value - base), name);
      }
    }
    if (!functions.empty()) break;
  }
  return functions;
}

// Statement starts of every unit's line table, grouped by source file.
std::map<std::string, std::vector<LineEntry>> Lines(int fd, uint64_t base) {
  std::map<std::string, std::vector<LineEntry>> files;
  Dwarf* dwarf = dwarf_begin(fd, DWARF_C_READ);
  if (dwarf == nullptr) return files;  // no debug information: symbols only
  Dwarf_Off offset = 0;
  Dwarf_Off next = 0;
  size_t headerSize = 0;
  while (dwarf_nextcu(dwarf, offset, &next, &headerSize, nullptr, nullptr, nullptr) == 0) {
    Dwarf_Die unit;
    if (dwarf_offdie(dwarf, offset + headerSize, &unit) != nullptr) {
      Dwarf_Lines* lines = nullptr;
      size_t count = 0;
      if (dwarf_getsrclines(&unit, &lines, &count) == 0) {
        for (size_t i = 0; i < count; ++i) {
          Dwarf_Line* line = dwarf_onesrcline(lines, i);
          Dwarf_Addr address = 0;
          int number = 0;
          bool statement = false;
          bool end = false;
          if (line == nullptr || dwarf_lineaddr(line, &address) != 0 || dwarf_lineno(line, &number) != 0) continue;
          dwarf_linebeginstatement(line, &statement);
          dwarf_lineendsequence(line, &end);
          const char* file = dwarf_linesrc(line, nullptr, nullptr);
          if (!statement || end || file == nullptr || address < base || number <= 0 || number > 999999) continue;
          files[file].push_back({number, static_cast<uint32_t>(address - base)});
        }
      }
    }
    offset = next;
  }
  dwarf_end(dwarf);
  return files;
}

std::string Entry(const LineEntry& entry) {
  char text[32];
  std::snprintf(text, sizeof text, "%6d %04X:%08X", entry.line, kSection, entry.offset);
  return text;
}

bool Write(const char* path, const std::string& program, const std::map<uint32_t, std::string>& functions,
           const std::map<std::string, std::vector<LineEntry>>& files) {
  const std::string temporary = std::string(path) + ".tmp";
  std::FILE* out = std::fopen(temporary.c_str(), "w");
  if (out == nullptr) {
    std::fprintf(stderr, "mapfile: %s: cannot write\n", temporary.c_str());
    return false;
  }
  std::fprintf(out, " %s\n\n  Address         Publics by Value              Rva+Base\n\n", program.c_str());
  for (const auto& [offset, name] : functions) {
    std::fprintf(out, " %04X:%08X       %s %016" PRIX64 " f\n", kSection, offset, name.c_str(),
                 static_cast<uint64_t>(offset));
  }
  for (const auto& [file, entries] : files) {
    if (file.find(')') != std::string::npos) continue;  // the header could not name it back
    std::fprintf(out, "\nLine numbers for %s(%s) segment .text\n\n", program.c_str(), file.c_str());
    for (size_t row = 0; row < entries.size(); row += 4) {
      std::string text;
      for (size_t i = row; i < row + 4; ++i) text += Entry(entries[i < entries.size() ? i : entries.size() - 1]);
      std::fprintf(out, "%s\n", text.c_str());
    }
  }
  const bool ok = std::ferror(out) == 0;
  if (std::fclose(out) != 0 || !ok || std::rename(temporary.c_str(), path) != 0) {
    std::remove(temporary.c_str());
    std::fprintf(stderr, "mapfile: %s: write failed\n", path);
    return false;
  }
  return true;
}

bool Run(const char* programPath, const char* outputPath) {
  elf_version(EV_CURRENT);
  const int fd = open(programPath, O_RDONLY);
  if (fd < 0) {
    std::fprintf(stderr, "mapfile: %s: cannot open\n", programPath);
    return false;
  }
  bool ok = false;
  if (Elf* elf = elf_begin(fd, ELF_C_READ, nullptr)) {
    uint64_t base = 0;
    if (elf_kind(elf) != ELF_K_ELF || !LoadBase(elf, &base)) {
      ok = Fail("not a loadable program", programPath);
    } else {
      const auto functions = Functions(elf, base);
      const auto files = Lines(fd, base);
      std::string title = programPath;
      title = title.substr(title.find_last_of('/') + 1);
      ok = Write(outputPath, title, functions, files);
    }
    elf_end(elf);
  } else {
    ok = Fail("not an ELF file", programPath);
  }
  close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mapfile PROGRAM OUTPUT.map\n");
    return 2;
  }
  return Run(argv[1], argv[2]) ? 0 : 1;
}
