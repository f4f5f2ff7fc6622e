#pragma once
// Whole sections of an INI file, each read or written in one call of the private-profile functions. Asked for
// key by key, a list of a thousand keys makes the system parse or rewrite the whole file a thousand times.
#include <string>
#include <utility>
#include <vector>

#include "stringlist.h"

using SectionEntries = std::vector<std::pair<std::string, std::string>>;

// The section's "key=value" lines in file order, exactly as corekit::IniFile::ReadSectionValues gives them
// (the key names listed, then each key's value read by its name). They come from one read of the whole
// section; a section holding what the key-wise read treats in its own way (repeated keys, lines without a key,
// quoted values, blanks around a name or a value, a value longer than a read delivers) is read key by key.
void ReadSectionLines(const std::string& path, const std::string& section, corekit::StringList& lines);

// Replaces the keys of the section with these, in this order, in one write: the same file as writing them
// key by key into a section that holds none. A refused write raises corekit::Error("Unable to write to <path>").
void WriteSectionLines(const std::string& path, const std::string& section, const SectionEntries& entries);
