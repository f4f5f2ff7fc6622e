#include "profilesections.h"

#include <windows.h>

#include <set>

#include "coreerror.h"
#include "inifile.h"
#include "textrules.h"

namespace {

// What a read of one value delivers at most.
const size_t kValueLimit = 2047;

// The lines of the section as the system gives them: "key=value", or a line without a key as it stands.
std::vector<std::string> WholeSection(const std::string& path, const std::string& section) {
  std::vector<char> buffer(65536);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n = GetPrivateProfileSectionA(section.c_str(), buffer.data(), size, path.c_str());
    // A section that does not fit comes back cut, its length then being the buffer's less two.
    if (n + 2 >= size) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    std::vector<std::string> lines;
    for (size_t at = 0; at < n && buffer[at];) {
      lines.emplace_back(buffer.data() + at);
      at += lines.back().size() + 1;
    }
    return lines;
  }
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1A; }

bool BlankAtAnEnd(const std::string& text) { return !text.empty() && (Blank(text.front()) || Blank(text.back())); }

// Whether reading the section key by key gives these very lines.
bool SameAsKeyWise(const std::vector<std::string>& lines) {
  std::set<std::string> names;
  for (const std::string& line : lines) {
    const size_t equals = line.find('=');
    // A line without a key is not listed among the keys; an empty name ends the list.
    if (equals == std::string::npos || equals == 0) return false;
    const std::string name = line.substr(0, equals), value = line.substr(equals + 1);
    // Each kind of read trims blanks in its own way; the value read drops a pair of quotes and is cut short.
    if (BlankAtAnEnd(name) || BlankAtAnEnd(value)) return false;
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) return false;
    if (value.size() > kValueLimit) return false;
    // A repeated name reads as its first line's value; names are alike without regard to case, which beyond
    // the letters A to Z depends on the system.
    for (char c : name)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    if (!names.insert(LowerAZ(name)).second) return false;
  }
  return true;
}

}  // namespace

void ReadSectionLines(const std::string& path, const std::string& section, corekit::StringList& lines) {
  const std::vector<std::string> whole = WholeSection(path, section);
  if (!SameAsKeyWise(whole)) {
    corekit::IniFile(path).ReadSectionValues(section, lines);
    return;
  }
  lines.Clear();
  for (const std::string& line : whole) lines.Add(line);
}

void WriteSectionLines(const std::string& path, const std::string& section, const SectionEntries& entries) {
  // "key=value" strings one after another, each ending in a null, the last one followed by another null.
  std::string block;
  for (const auto& entry : entries) {
    block += entry.first + "=" + entry.second;
    block += '\0';
  }
  block += '\0';
  if (!WritePrivateProfileSectionA(section.c_str(), block.c_str(), path.c_str()))
    throw corekit::Error("Unable to write to " + path);
}
