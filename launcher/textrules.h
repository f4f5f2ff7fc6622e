#pragma once
// Text rules of the launcher that need no window: list lines of StartUp.ini, numbers, command lines.
#include <string>

// Lowers the letters A to Z only; every other byte stays as it is.
std::string LowerAZ(std::string text);

// The value of one "key=value" list line: everything after the first "=", which ends the key (keys hold
// no "="). For the keys the launcher writes (v0v, v1v, ...) that is everything after the first "v="; a key
// edited by hand into another form keeps its value whole, so a later save does not change it. A line
// without "=" is all value.
std::string CutValue(const std::string& line);
std::string CutValueLower(const std::string& line);

// A wait in milliseconds: a decimal whole number that fits 32 bits. False for anything else.
bool ParseDecimal(const std::string& text, int& value);

// Every ":ip:" replaced by ip, left to right; inserted text is not searched again.
std::string ReplaceIpToken(const std::string& text, const std::string& ip);

// The command line of a row as START runs it: "<folder><path><exe>" <params>, lower-cased, ":ip:" replaced,
// lower-cased again (so the IP is lower-cased too). Empty parameters leave the line ending in one blank.
std::string BuildCommandLine(const std::string& launcherFolder, const std::string& path, const std::string& exeName,
                             const std::string& params, const std::string& ip);
