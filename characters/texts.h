#pragma once
#include <string>

// The statements on table Character. Every name and money value goes in as a bound parameter.
namespace sql {
inline constexpr const char* kNames = "select Name from Character";
inline constexpr const char* kQuickInfo =
    "select AccountID, cLevel, Money, Class, MapNumber from Character where Name = ?";
inline constexpr const char* kReset = "update Character set cLevel = 1, Experience = 0 where Name = ?";
inline constexpr const char* kBatchRows = "select name,clevel from character";
inline constexpr const char* kTickRows = "select name,clevel,money,pkLevel from Character";
inline constexpr const char* kResetWithCharge =
    "update Character set cLevel = 1, Experience = 0, Money = ? where Name = ?";
inline constexpr const char* kPlayerKillReset = "update Character set pkLevel = 3, pkTime = -100 where Name = ?";
}  // namespace sql

// What the status line and the auto-reset labels say.
namespace text {
inline constexpr const char* kConnecting = "Connection to database,Please wait...";
inline constexpr const char* kConnected = "Connected";
inline constexpr const char* kReadingAccounts = "Reading account info...";
inline constexpr const char* kReadingFail = "Reading FAIL";
inline constexpr const char* kReadingOk = "Reading...OK";
inline constexpr const char* kSelectCharacter = "Please select character!!!";
inline constexpr const char* kResetCharacterFail = "Reset character - FAIL ";
inline constexpr const char* kStartSearching = "Start searching..";
inline constexpr const char* kSearchHit = "Search - succesfull.Search time: ";
inline constexpr const char* kSearchMiss = "No records found.Search time: ";
inline constexpr const char* kMsec = " msec";
inline constexpr const char* kSearchHint = "Please enter char name";
inline constexpr const char* kAutoresetRun = "Autoreset run";
inline constexpr const char* kAutoresetStart = "Autoreset start: ";
// After the start's time when another operation runs as the cycle starts: its first check comes after that one.
inline constexpr const char* kCheckWaitsForOperation = " - waits for the running operation";
inline constexpr const char* kAutoresetStopped = "Autoreset stopped";
inline constexpr const char* kAutoresetStoped = "Autoreset stoped: ";
inline constexpr const char* kNextCheck = "Time to next check: about 30 sec.";
inline constexpr const char* kMoneyOutOfRange = "Not reset, money would leave its range: ";
inline constexpr const char* kValueBeyond32Bits = "Not reset, value beyond 32 bits: ";
inline constexpr const char* kCountNotResetBeyond32Bits = " not reset, value beyond 32 bits: ";
inline constexpr const char* kCheckFailed = "Autoreset check failed: ";
inline constexpr const char* kStart = "START";
inline constexpr const char* kStop = "STOP";
inline constexpr const char* kRunning = "Running";
inline constexpr const char* kStopped = "Stopped";
// What runs, while an operation waits for the database; the status line shows its earlier text again when the
// operation ends without a text of its own.
inline constexpr const char* kReadingCharacter = "Reading char info...";
inline constexpr const char* kResettingCharacter = "Resetting char...";
inline constexpr const char* kResettingCharacters = "Resetting chars...";
inline constexpr const char* kAutoresetChecking = "Autoreset check running...";
inline constexpr const char* kOptionsRejected = "Incorect data.Level must be 1 - 350 and Gold >= 0";
}  // namespace text

// "Reset char: <name> - Succesfull" and its siblings.
inline std::string BatchResetText(const std::string& name, bool ok) {
  return "Reset char: " + name + (ok ? " - Succesfull" : " - FAIL");
}
// A batch row left alone: "Not reset, value beyond 32 bits: <name> (<column> <value>)".
inline std::string BeyondRangeText(const std::string& name, const std::string& unreadable) {
  return text::kValueBeyond32Bits + name + " (" + unreadable + ")";
}
// Quick info for a name that the table no longer holds.
inline std::string CharacterNotFoundText(const std::string& name) { return "Char not found: " + name; }
inline std::string TickTryText(const std::string& name) { return "Try to reset: " + name; }
inline std::string TickResetText(const std::string& name, bool ok) {
  return "Reset char: " + name + (ok ? " - succesfull" : " - unsuccesfull");
}
