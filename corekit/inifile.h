#pragma once
// An INI file read and written through the private-profile functions. Section and key names
// match without regard to case. A path without a folder means the Windows folder, so callers
// pass ".\\name.ini" or a full path.
#include <cstdint>
#include <string>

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
  // "key=value" lines of the section in file order.
  void ReadSectionValues(const std::string& section, StringList& lines) const;
  bool SectionExists(const std::string& section) const;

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
