#pragma once
#include <cstdint>
#include <string>

// Where the settings live, relative to the working folder (not the program's folder).
extern const char* const kConfigPath;

// All six settings of the file at path into the settings values (missing keys take their defaults).
void LoadSettings(const std::string& path);

enum class OptionsCheck { Accepted, Rejected };

// Level 1..350 and a money requirement of 0 or more are accepted. A field that is no integer raises
// the conversion error (the level field first, as the fields are read in that order).
OptionsCheck CheckOptions(const std::string& levelText, const std::string& goldText, int32_t& level, int32_t& gold);

// Writes the auto-reset keys to the file at path, the field texts as typed. Raises "Unable to write to
// <path>" when a key cannot be written; keys written before it stay written.
void WriteAutoResetOptions(const std::string& path, const std::string& levelText, const std::string& goldText,
                           bool pkReset);
