/*
 * Keeps settings values in memory under keys relative to the application's key, and turns the
 * whole table into editable text and back. KeyBelowApp reduces a full key path to the part below
 * the application key, with "" for that key itself, and the table looks keys and values up by that
 * part. ToText escapes whatever FromText would take for structure, so the two must change
 * together. Lookups are linear and compare names without regard to ASCII case; stored names keep
 * the case they came with.
 */
#include "platform/SettingsTable.h"

#include <cstdio>

namespace platform {

namespace {

constexpr std::string_view kSoftwareRoot = "SOFTWARE\\";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Folds ASCII letters only and ignores the locale, so bytes above 0x7F must match exactly.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Takes both cases, so hex typed by hand in lower case still loads; -1 marks a character that is
// no hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Every component non-empty: "a\\b" or a trailing backslash name no key.
bool WellFormedKeyPath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  while (true) {
    // After a trailing backslash start equals the size, so the search finds nothing, end equals
    // start, and the path is refused.
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end == start) return false;
    if (end == path.size()) return true;
    start = end + 1;
  }
}

// --- escaping -------------------------------------------------------------------------

// Names and key names: anything that could end the name or a section, start a
// comment, or vanish in an editor is escaped.
bool NameByteNeedsEscape(uint8_t b) {
  // ':' needs no escape, since the parser looks for the type's colon only after the '='. The space
  // is covered by b <= 0x20.
  return b <= 0x20 || b >= 0x7F || b == '%' || b == '=' || b == '[' || b == ']' || b == ';' || b == '#' || b == '\\';
}
// String data: control bytes, bytes above ASCII and the escape mark itself. Spaces
// stay readable, except at the ends of the data where an editor may strip them.
bool DataByteNeedsEscape(uint8_t b, bool atEnd) { return b < 0x20 || b >= 0x7F || b == '%' || (atEnd && b == ' '); }

// Always two digits, as Unescape expects: '=' (0x3D) becomes "%3D".
void AppendEscaped(std::string* out, uint8_t b) {
  out->push_back('%');
  out->push_back(kHexDigits[b >> 4]);
  out->push_back(kHexDigits[b & 15]);
}

std::string EscapeName(std::string_view name) {
  std::string out;
  for (char c : name) {
    uint8_t b = static_cast<uint8_t>(c);
    if (NameByteNeedsEscape(b))
      AppendEscaped(&out, b);
    else
      out.push_back(c);
  }
  return out;
}

// Key paths keep their backslashes as separators; the components are escaped.
std::string EscapeKeyPath(std::string_view path) {
  std::string out;
  size_t start = 0;
  while (true) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) {
      out += EscapeName(path.substr(start));
      return out;
    }
    out += EscapeName(path.substr(start, end - start));
    out.push_back('\\');
    start = end + 1;
  }
}

// A space is escaped only as the first or last byte: " a b " becomes "%20a b%20". Line feeds and
// carriage returns become %0A and %0D, so data can neither break its line nor lose a byte when the
// parser drops a line's trailing '\r'. A terminating zero is kept as %00.
std::string EscapeData(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = bytes[i];
    if (DataByteNeedsEscape(b, i == 0 || i + 1 == bytes.size()))
      AppendEscaped(&out, b);
    else
      out.push_back(static_cast<char>(b));
  }
  return out;
}

// Accepts any %XX, needed or not. On false, out holds what was decoded before the bad escape, so
// callers must not use it.
bool Unescape(std::string_view text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out->push_back(text[i]);
      continue;
    }
    // Both digits must lie within the text: "%4" at the end is refused before text[i + 2] is read.
    if (i + 2 >= text.size()) return false;
    int hi = HexValue(text[i + 1]);
    int lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

bool ParseHex(std::string_view text, std::vector<uint8_t>* out) {
  // An even length makes text[i + 1] below valid. Empty text passes and gives no bytes, which is
  // how an empty binary value reads back.
  if (text.size() % 2 != 0) return false;
  out->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = HexValue(text[i]);
    int lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

// Gives the "type:data" part of a line. A Dword must have its four bytes here; Set and FromText
// let no other length into the table.
std::string FormatValue(const Value& value) {
  std::string out;
  switch (value.type) {
    case ValueType::Dword: {
      // Stored low byte first but written as a number, high digit first: bytes 78 56 34 12 give
      // "dword:12345678".
      uint32_t v = static_cast<uint32_t>(value.bytes[0]) | static_cast<uint32_t>(value.bytes[1]) << 8 |
                   static_cast<uint32_t>(value.bytes[2]) << 16 | static_cast<uint32_t>(value.bytes[3]) << 24;
      char text[16];
      std::snprintf(text, sizeof text, "%08X", v);
      return std::string("dword:") + text;
    }
    case ValueType::String: return "sz:" + EscapeData(value.bytes);
    case ValueType::Binary:
      out = "binary:";
      for (uint8_t b : value.bytes) {
        out.push_back(kHexDigits[b >> 4]);
        out.push_back(kHexDigits[b & 15]);
      }
      return out;
  }
  return out;
}

// FormatValue indexes four bytes of a Dword without checking, so other lengths are stopped here. A
// type number outside the enumeration falls through to false.
bool ValueIsStorable(const Value& value) {
  switch (value.type) {
    case ValueType::Dword: return value.bytes.size() == 4;
    case ValueType::String:
    case ValueType::Binary: return true;
  }
  return false;
}

}  // namespace

// --- keys -------------------------------------------------------------------------------

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// With the application key "Quillmoor\Emberdish2" (20 characters) the root is 9 + 20 = 29 long, so
// "software\quillmoor\emberdish2\Test3D" has its separator at index 29 and yields "Test3D". An
// empty string means the application key itself, while nullopt means a path outside it or a
// malformed one; callers must tell the two apart.
std::optional<std::string> KeyBelowApp(const std::string& appKey, const std::string& keyPath) {
  std::string_view app = appKey;
  // "Quillmoor\Emberdish2\" names the same key as without the separator.
  if (!app.empty() && (app.back() == '\\' || app.back() == '/')) app.remove_suffix(1);
  if (!WellFormedKeyPath(app)) return std::nullopt;
  size_t rootLength = kSoftwareRoot.size() + app.size();
  // Must come before the substr calls and the index below, which rely on the path being at least
  // this long.
  if (keyPath.size() < rootLength) return std::nullopt;
  std::string_view path = keyPath;
  if (!SameName(path.substr(0, kSoftwareRoot.size()), kSoftwareRoot) ||
      !SameName(path.substr(kSoftwareRoot.size(), app.size()), app)) {
    return std::nullopt;
  }
  if (path.size() == rootLength) return std::string();
  if (path[rootLength] != '\\') return std::nullopt;  // "...\Emberdish2X" is another key
  std::string_view below = path.substr(rootLength + 1);
  // Also refuses a trailing separator after the application key, where nothing is left below it;
  // only appKey is allowed one.
  if (!WellFormedKeyPath(below)) return std::nullopt;
  return std::string(below);
}

SettingsTable::Key* SettingsTable::FindKey(const std::string& key) {
  for (auto& k : mKeys) {
    if (SameName(k.path, key)) return &k;
  }
  return nullptr;
}

// The cast only shares the search; the other overload changes nothing in the table.
const SettingsTable::Key* SettingsTable::FindKey(const std::string& key) const {
  return const_cast<SettingsTable*>(this)->FindKey(key);
}

// Creates the key when it is missing and replaces an existing value together with its type. False
// means only that the value cannot be stored, and the table is then unchanged.
bool SettingsTable::Set(const std::string& key, const std::string& name, const Value& value) {
  if (!ValueIsStorable(value)) return false;
  Key* k = FindKey(key);
  if (k == nullptr) {
    mKeys.push_back(Key{key, {}});
    k = &mKeys.back();
  }
  for (auto& entry : k->values) {
    if (SameName(entry.name, name)) {
      entry.value = value;  // the name keeps the letter case it was made with
      return true;
    }
  }
  k->values.push_back(Entry{name, value});
  return true;
}

// The result points into the table, so use or copy it before the table is changed.
const Value* SettingsTable::Find(const std::string& key, const std::string& name) const {
  const Key* k = FindKey(key);
  if (k == nullptr) return nullptr;
  for (const auto& entry : k->values) {
    if (SameName(entry.name, name)) return &entry.value;
  }
  return nullptr;
}

bool SettingsTable::ReadBelowApp(const std::string& appKey, const std::string& keyPath, const std::string& name,
                                 size_t room, Value* out) const {
  auto key = KeyBelowApp(appKey, keyPath);
  if (!key) return false;
  const Value* value = Find(*key, name);
  // A value of exactly room bytes fits. On failure out is left untouched.
  if (value == nullptr || value->bytes.size() > room) return false;
  // A null out makes this a plain test that the value exists and fits.
  if (out != nullptr) *out = *value;
  return true;
}

// Removes the value but leaves its key, even when empty, so ToText still writes that section's
// header.
bool SettingsTable::Erase(const std::string& key, const std::string& name) {
  Key* k = FindKey(key);
  if (k == nullptr) return false;
  for (auto it = k->values.begin(); it != k->values.end(); ++it) {
    if (SameName(it->name, name)) {
      k->values.erase(it);
      return true;
    }
  }
  return false;
}

// --- text form ----------------------------------------------------------------------------

std::string SettingsTable::ToText() const {
  std::string out;
  auto appendValues = [&out](const Key& key) {
    for (const auto& entry : key.values) {
      out += EscapeName(entry.name);
      out += '=';
      out += FormatValue(entry.value);
      out += '\n';
    }
  };
  // The application key's own values stand before the first section.
  for (const auto& key : mKeys) {
    if (key.path.empty()) appendValues(key);
  }
  for (const auto& key : mKeys) {
    if (key.path.empty()) continue;
    // Blank line between blocks; none at the top when the application key has no values.
    if (!out.empty()) out += '\n';
    out += '[';
    out += EscapeKeyPath(key.path);
    out += "]\n";
    appendValues(key);
  }
  return out;
}

// All or nothing: the old contents go at once, and any bad line empties the table and reports its
// number, counted from 1 with blank lines and notes included. Empty text succeeds with an empty
// table, and error is written only on failure.
bool SettingsTable::FromText(std::string_view text, ParseError* error) {
  mKeys.clear();
  auto fail = [&](int line, std::string reason) {
    mKeys.clear();
    if (error != nullptr) *error = ParseError{line, std::move(reason)};
    return false;
  };

  // Editors add a UTF-8 byte-order mark; it is not part of the first name.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Key* current = nullptr;  // the application key until the first section
  int lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Steps past the line feed; for a last line without one, pos passes the size and the loop
    // ends.
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // edited elsewhere

    // Skipping blank lines here also guarantees the line[0] and line.back() below a character to
    // read.
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (line[0] == ';' || line[0] == '#') continue;  // a person's note

    if (line[0] == '[') {
      // The least header is "[a]", three characters. Nothing may follow the bracket, not even a
      // space.
      if (line.back() != ']' || line.size() < 3) return fail(lineNumber, "malformed section header");
      std::string_view inner = line.substr(1, line.size() - 2);
      // Unescape each component; an escaped backslash would be a separator in disguise.
      std::string path;
      size_t start = 0;
      while (true) {
        size_t sep = inner.find('\\', start);
        std::string_view part =
            inner.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
        std::string name;
        if (part.empty()) return fail(lineNumber, "empty key name in section header");
        if (!Unescape(part, &name)) return fail(lineNumber, "bad escape in section header");
        if (name.find('\\') != std::string::npos) return fail(lineNumber, "escaped backslash in key name");
        path += name;
        if (sep == std::string_view::npos) break;
        path += '\\';
        start = sep + 1;
      }
      if (FindKey(path) != nullptr) return fail(lineNumber, "duplicate section [" + path + "]");
      mKeys.push_back(Key{path, {}});
      // This pointer goes into mKeys, so it is set anew after each push_back, which could move the
      // keys.
      current = &mKeys.back();
      continue;
    }

    // The first '=' ends the name, because names escape their own; later ones belong to the data.
    // Nothing is trimmed: "Width = sz:1" fails, as its type reads " sz".
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail(lineNumber, "expected Name=type:data or [key]");
    std::string name;
    if (!Unescape(line.substr(0, equals), &name)) return fail(lineNumber, "bad escape in value name");
    std::string_view rest = line.substr(equals + 1);
    size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return fail(lineNumber, "value without a type");
    std::string_view type = rest.substr(0, colon);
    std::string_view data = rest.substr(colon + 1);

    Value value;
    if (type == "dword") {
      std::vector<uint8_t> bigEndian;
      if (data.size() != 8 || !ParseHex(data, &bigEndian)) {
        return fail(lineNumber, "dword value must be 8 hex digits");
      }
      value.type = ValueType::Dword;
      // The digits stand high byte first and the value is kept low first: "12345678" parses to 12
      // 34 56 78 and is stored as 78 56 34 12.
      value.bytes = {bigEndian[3], bigEndian[2], bigEndian[1], bigEndian[0]};
    } else if (type == "sz") {
      std::string bytes;
      if (!Unescape(data, &bytes)) return fail(lineNumber, "bad escape in string value");
      value.type = ValueType::String;
      value.bytes.assign(bytes.begin(), bytes.end());
    } else if (type == "binary") {
      value.type = ValueType::Binary;
      if (!ParseHex(data, &value.bytes)) return fail(lineNumber, "bad hex in binary value");
    } else {
      return fail(lineNumber, "unknown value type '" + std::string(type) + "'");
    }

    // Made only when a value stands before the first section, so text without one gets no "" key.
    if (current == nullptr) {
      mKeys.push_back(Key{"", {}});
      current = &mKeys.back();
    }
    // "Width" and "width" count as one name. Find returns the first match, so a second entry could
    // never be read.
    for (const auto& entry : current->values) {
      if (SameName(entry.name, name)) return fail(lineNumber, "duplicate value '" + name + "'");
    }
    current->values.push_back(Entry{std::move(name), std::move(value)});
  }
  return true;
}

}  // namespace platform
