#pragma once
#include <cstdint>
#include <string>

// The tool's settings, one set for the whole run, read and written on the user-interface thread only.
extern std::string DbDsn;
extern std::string DbUser;
extern std::string DbPassword;
extern int32_t ResetLevel;
extern int32_t ResetGold;
extern bool PkReset;
