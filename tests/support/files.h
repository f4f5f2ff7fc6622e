#pragma once
#include <string>
#include <vector>

namespace testkit {

// Whole-file helpers; binary, no newline translation.
std::string ReadFile(const std::string& path);  // throws when the file cannot be read
bool FileExists(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);  // throws on failure
void MakeDirs(const std::string& path);                             // creates every missing folder of path
std::vector<std::string> FolderNames(const std::string& folder);    // files and folders in it, sorted

}  // namespace testkit
