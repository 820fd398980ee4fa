// pakmake: makes a resource pack from a folder, or lists what a pack holds.
//
//   pakmake FOLDER [PACK]   pack every file below FOLDER into PACK ("main.pak")
//   pakmake -l PACK         list the files of PACK
//
// Names are stored relative to the folder with backslashes between their parts,
// which is the form the file layer's lookups find. Files go in the order of their
// upper-cased names, so the same folder always gives the same pack.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "base/Common.h"
#include "files/PakFormat.h"

namespace fs = std::filesystem;

namespace {

// 100 ns units from 1601 to 1970.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;

uint64_t ToFileTime(fs::file_time_type t) {
  auto sys = std::chrono::file_clock::to_sys(t);
  auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sys.time_since_epoch()).count() / 100;
  return uint64_t(int64_t(kFileTimeOf1970) + ticks);
}

std::string FileTimeText(uint64_t fileTime) {
  if (fileTime < kFileTimeOf1970) return "-";
  std::time_t seconds = std::time_t((fileTime - kFileTimeOf1970) / 10000000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

struct Source {
  fs::path path;
  std::string shown;  // the path below the folder as on the disk, '/' separated
  Kiln::PakDirEntry entry;
};

// Why two files cannot both go in: the pack's names ignore letter case and take
// a backslash for a folder separator, as the file layer's lookups do.
std::string Clash(const Source& one, const Source& other) {
  // Named in one order whatever order the folder listed them in.
  const Source& a = one.shown < other.shown ? one : other;
  const Source& b = one.shown < other.shown ? other : one;
  if (Kiln::StringToUpper(a.shown) == Kiln::StringToUpper(b.shown))
    return a.shown + " and " + b.shown + " differ only in letter case";
  return a.shown + " and " + b.shown + " would both be stored as " + b.entry.mName +
         " (a backslash in a name reads as a folder separator)";
}

int MakePack(const fs::path& folder, const fs::path& packPath) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    std::cerr << "pakmake: " << folder << " is not a folder\n";
    return 1;
  }
  const fs::path packAbsolute = fs::weakly_canonical(packPath, ec);
  // Names are taken from the paths as listed, never from where links lead: the
  // file layer opens a link to a file by the link's name, with the file's bytes.
  fs::path base = folder.lexically_normal();
  if (!base.has_filename() && base.has_relative_path()) base = base.parent_path();
  std::vector<Source> sources;
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string shown = it->path().lexically_relative(base).generic_string();
    if (it->is_symlink(ec)) {
      // What a linked folder holds would be missing from the pack without a word.
      if (it->is_directory(ec)) {
        std::cerr << "pakmake: " << shown << " is a link to a folder, which is not packed\n";
        return 1;
      }
      if (!it->exists(ec)) {
        std::cerr << "pakmake: " << shown << " is a link to nothing\n";
        return 1;
      }
    }
    if (!it->is_regular_file(ec)) continue;
    if (fs::weakly_canonical(it->path(), ec) == packAbsolute) continue;  // not the pack itself
    Source s;
    s.path = it->path();
    s.shown = shown;
    std::string name = shown;
    std::replace(name.begin(), name.end(), '/', '\\');
    s.entry.mName = name;
    const uintmax_t size = it->file_size(ec);
    if (ec || size > Kiln::kPakMaxSize) {
      std::cerr << "pakmake: " << it->path() << " cannot be packed (size)\n";
      return 1;
    }
    s.entry.mSize = uint32_t(size);
    s.entry.mFileTime = ToFileTime(it->last_write_time(ec));
    sources.push_back(std::move(s));
  }
  if (ec) {
    std::cerr << "pakmake: cannot read " << folder << ": " << ec.message() << "\n";
    return 1;
  }
  std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) {
    return Kiln::StringToUpper(a.entry.mName) < Kiln::StringToUpper(b.entry.mName);
  });
  for (size_t i = 1; i < sources.size(); ++i) {
    if (Kiln::StringToUpper(sources[i].entry.mName) == Kiln::StringToUpper(sources[i - 1].entry.mName)) {
      std::cerr << "pakmake: " << Clash(sources[i - 1], sources[i]) << "\n";
      return 1;
    }
  }

  std::vector<Kiln::PakDirEntry> entries;
  for (const Source& s : sources) entries.push_back(s.entry);
  std::string header, error;
  if (!Kiln::EncodePakHeader(&entries, &header, &error)) {
    std::cerr << "pakmake: " << error << "\n";
    return 1;
  }
  // Written beside the target and renamed, so a failed run leaves no half pack.
  const fs::path temp = fs::path(packPath.string() + ".tmp");
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  out.write(header.data(), std::streamsize(header.size()));
  std::vector<char> buffer(1 << 20);
  for (const Source& s : sources) {
    std::ifstream in(s.path, std::ios::binary);
    uint64_t left = s.entry.mSize;
    while (in && left > 0) {
      const size_t n = size_t(std::min<uint64_t>(left, buffer.size()));
      in.read(buffer.data(), std::streamsize(n));
      if (size_t(in.gcount()) != n) break;
      Kiln::ScramblePakBytes(reinterpret_cast<uint8_t*>(buffer.data()), n);
      out.write(buffer.data(), std::streamsize(n));
      left -= n;
    }
    if (left != 0) {
      std::cerr << "pakmake: " << s.path << " changed or could not be read while packing\n";
      out.close();
      fs::remove(temp, ec);
      return 1;
    }
  }
  out.close();
  if (!out) {
    std::cerr << "pakmake: cannot write " << temp << "\n";
    fs::remove(temp, ec);
    return 1;
  }
  fs::rename(temp, packPath, ec);
  if (ec) {
    std::cerr << "pakmake: cannot write " << packPath << ": " << ec.message() << "\n";
    fs::remove(temp, ec);
    return 1;
  }
  std::cout << "pakmake: " << sources.size() << " files into " << packPath.string() << "\n";
  return 0;
}

// Names come from the pack: a newline could forge a line of the listing and an
// escape sequence would reach the terminal, so control bytes are shown as \xNN.
std::string Printable(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    } else {
      shown.push_back(static_cast<char>(c));
    }
  }
  return shown;
}

int ListPack(const fs::path& packPath) {
  std::ifstream in(packPath, std::ios::binary);
  if (!in) {
    std::cerr << "pakmake: cannot open " << packPath << "\n";
    return 1;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Kiln::PakDirEntry> entries;
  std::string error;
  if (!Kiln::ReadPakDirectory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &entries, &error)) {
    std::cerr << "pakmake: " << packPath.string() << ": " << Printable(error) << "\n";
    return 1;
  }
  for (const Kiln::PakDirEntry& e : entries)
    std::printf("%10u  %s  %s\n", unsigned(e.mSize), FileTimeText(e.mFileTime).c_str(), Printable(e.mName).c_str());
  std::printf("%zu files\n", entries.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "-l") return ListPack(args[1]);
  if (args.size() == 1 || (args.size() == 2 && args[0] != "-l"))
    return MakePack(args[0], args.size() == 2 ? args[1] : "main.pak");
  std::cerr << "usage: pakmake FOLDER [PACK]   make PACK (default main.pak) from every file below FOLDER\n"
               "       pakmake -l PACK         list the files of PACK\n";
  return 2;
}
