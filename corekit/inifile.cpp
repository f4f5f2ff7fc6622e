#include "inifile.h"

#include <windows.h>

#include <set>
#include <vector>

#include "convert.h"
#include "coreerror.h"

namespace corekit {

namespace {
const DWORD kValueBuffer = 2048;
const DWORD kSectionBuffer = 16384;

// The null-separated strings that a private-profile read puts into the buffer it is given. A list that does not
// fit comes back cut (its length then being the buffer's less two), its last string perhaps halved; it is asked
// for again with more room, since every string left out is a value its reader never sees (and a save then drops).
template <typename Read>
std::vector<std::string> NullSeparated(Read read) {
  std::vector<char> buf(kSectionBuffer, '\0');
  DWORD n;
  for (;;) {
    const DWORD size = static_cast<DWORD>(buf.size());
    n = read(buf.data(), size);
    if (n + 2 < size) break;
    buf.assign(buf.size() * 4, '\0');
  }
  std::vector<std::string> strings;
  for (size_t i = 0; i < n && buf[i];) {
    strings.emplace_back(buf.data() + i);
    i += strings.back().size() + 1;
  }
  return strings;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1A; }

bool BlankAtAnEnd(const std::string& text) { return !text.empty() && (Blank(text.front()) || Blank(text.back())); }

std::string LowerAZ(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Whether reading these lines' keys by name gives these very lines.
bool SameAsReadByName(const std::vector<std::string>& lines) {
  std::set<std::string> names;
  for (const std::string& line : lines) {
    const size_t equals = line.find('=');
    // A line without a key is not listed among the keys; an empty name ends the list.
    if (equals == std::string::npos || equals == 0) return false;
    const std::string name = line.substr(0, equals), value = line.substr(equals + 1);
    // Each kind of read trims blanks in its own way; the value read drops a pair of quotes and is cut short.
    if (BlankAtAnEnd(name) || BlankAtAnEnd(value)) return false;
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) return false;
    if (value.size() >= kValueBuffer) return false;
    // A repeated name reads as its first line's value; names are alike without regard to case, which beyond
    // the letters A to Z depends on the system.
    for (char c : name)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    if (!names.insert(LowerAZ(name)).second) return false;
  }
  return true;
}

}  // namespace

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  std::vector<char> buf(kValueBuffer);
  DWORD n =
      GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buf.data(), kValueBuffer, path_.c_str());
  return std::string(buf.data(), n);
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
  return StrToIntDef(ReadString(section, key, ""), def);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteFailed() const { throw Error("Unable to write to " + path_); }

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path_.c_str())) WriteFailed();
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::ReadSection(const std::string& section, StringList& keys) const {
  keys.Clear();
  for (const std::string& name : NullSeparated([&](char*buf, DWORD size) {
         return GetPrivateProfileStringA(section.c_str(), nullptr, nullptr, buf, size, path_.c_str());
       }))
    keys.Add(name);
}

void IniFile::ReadSectionValues(const std::string& section, StringList& lines) const {
  const std::vector<std::string> whole = NullSeparated(
      [&](char* buf, DWORD size) { return GetPrivateProfileSectionA(section.c_str(), buf, size, path_.c_str()); });
  lines.Clear();
  if (SameAsReadByName(whole)) {
    for (const std::string& line : whole) lines.Add(line);
    return;
  }
  StringList keys;
  ReadSection(section, keys);
  for (const auto& k : keys) lines.Add(k + "=" + ReadString(section, k, ""));
}

bool IniFile::SectionExists(const std::string& section) const {
  StringList keys;
  ReadSection(section, keys);
  return keys.Count() > 0;
}

void IniFile::WriteSection(const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
  // "key=value" strings one after another, each ending in a null, the last one followed by another null.
  std::string block;
  for (const auto& entry : entries) {
    block += entry.first + "=" + entry.second;
    block += '\0';
  }
  block += '\0';
  if (!WritePrivateProfileSectionA(section.c_str(), block.c_str(), path_.c_str())) WriteFailed();
}

void IniFile::EraseSection(const std::string& section) {
  if (!WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, path_.c_str())) WriteFailed();
}

void IniFile::UpdateFile() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str()); }

}  // namespace corekit
