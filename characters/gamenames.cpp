/*
 * Turns a character's class code and map number into the names the quick-info grid shows, and
 * falls back to the number itself or a fixed text when a value is not listed.
 */
#include "gamenames.h"

std::string CharClassName(int32_t code) {
  switch (code) {
    case 0:
      return "Mage";
    case 1:
      return "Archmage";
    case 16:
      return "Knight";
    case 17:
      return "Warlord";
    case 32:
      return "Ranger";
    case 33:
      return "Pathfinder";
    case 48:
      return "Spellblade";
    default:
      // Any code not listed above, such as 2 or -1, shows as its own decimal digits.
      return std::to_string(code);
  }
}

std::string MapName(int32_t number) {
  static const char* const names[] = {"Harrowmere",   "Underdeep",   "Frostvale", "Greenhollow",
                                      "Sunken Tower", "ErrorMap :)", "Arena",     "Ashlands",
                                      "Deepwater",    "Hollow Keep", "Skyreach"};
  // Taken as unsigned: every negative number lands far above the table.
  uint32_t n = static_cast<uint32_t>(number);
  if (n <= 10) return names[n];
  // Numbers 11 to 16 all share this one name; 17 and above fall to the last text.
  if (n <= 16) return "Shadow Court";
  return "Unknow";
}
