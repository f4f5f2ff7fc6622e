#pragma once
// An INI file read and written through the private-profile functions. Section and key names
// match without regard to case. A path without a folder means the Windows folder, so callers
// pass ".\\name.ini" or a full path.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "stringlist.h"

namespace corekit {

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  const std::string& FileName() const { return path_; }

  // At most 2047 characters of a value arrive; blanks around it and one pair of quotes are
  // dropped by the system.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Decimal with an optional sign, or hexadecimal after "$"/"0x"/"0X"; anything else
  // (missing key included) gives def.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
  // Read as an integer whose default is def; non-zero is true.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  // A refused write raises corekit::Error "Unable to write to <path>".
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);  // "1"/"0"

  // Key names of the section in file order, however many there are.
  void ReadSection(const std::string& section, StringList& keys) const;
  // "key=value" lines of the section in file order: each listed key name with the value read by that name.
  // They come from one read of the whole section, since a read by name makes the system parse the whole file
  // again for every key; a section holding what a read by name treats its own way (repeated keys, lines without
  // a key, quoted values, blanks around a name or a value, a value longer than a read delivers) is read name by
  // name.
  void ReadSectionValues(const std::string& section, StringList& lines) const;
  bool SectionExists(const std::string& section) const;

  // Replaces the section's keys with these, in this order, in one write (key by key, every write would rewrite
  // the whole file): the same file as writing them one by one into a section that holds none. A refused write
  // raises as WriteString does.
  void WriteSection(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries);

  // Removes the section; a refused write raises as WriteString does.
  void EraseSection(const std::string& section);

  // Puts cached writes on disk (the all-null private-profile call). Its result is ignored:
  // some systems report failure for it even when nothing is wrong.
  void UpdateFile();

 private:
  [[noreturn]] void WriteFailed() const;
  std::string path_;
};

}  // namespace corekit
