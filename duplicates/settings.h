#pragma once
#include <string>

namespace tarnby {

struct Settings {
  std::string Database;  // at most 1022 characters
  std::string Username;  // at most 1023 characters
  std::string Password;  // at most 1023 characters; handed to the connection only
};

// Section "Tarnby" of .\tarnby.ini in the current folder.
Settings ReadSettings();

}  // namespace tarnby
