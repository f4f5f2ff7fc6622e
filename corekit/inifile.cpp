#include "inifile.h"

#include <windows.h>

#include <vector>

#include "convert.h"
#include "coreerror.h"

namespace corekit {

namespace {
const DWORD kValueBuffer = 2048;
const DWORD kSectionBuffer = 16384;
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
  // A list of names that does not fit comes back cut, its last name perhaps halved; it is asked for again with
  // more room, since every name left out is a value its reader never sees (and a save then drops).
  std::vector<char> buf(kSectionBuffer, '\0');
  DWORD n;
  for (;;) {
    const DWORD size = static_cast<DWORD>(buf.size());
    n = GetPrivateProfileStringA(section.c_str(), nullptr, nullptr, buf.data(), size, path_.c_str());
    if (n + 2 < size) break;
    buf.assign(buf.size() * 4, '\0');
  }
  size_t i = 0;
  while (i < n) {
    std::string name(buf.data() + i);
    if (name.empty()) break;
    keys.Add(name);
    i += name.size() + 1;
  }
}

void IniFile::ReadSectionValues(const std::string& section, StringList& lines) const {
  StringList keys;
  ReadSection(section, keys);
  lines.Clear();
  for (const auto& k : keys) lines.Add(k + "=" + ReadString(section, k, ""));
}

bool IniFile::SectionExists(const std::string& section) const {
  StringList keys;
  ReadSection(section, keys);
  return keys.Count() > 0;
}

void IniFile::EraseSection(const std::string& section) {
  if (!WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, path_.c_str())) WriteFailed();
}

void IniFile::UpdateFile() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str()); }

}  // namespace corekit
