/*
 * Checks and joins local file and folder names taken from update paths. Each component is judged
 * alone: trailing dots and blanks are trimmed as Windows does, then colons and reserved device
 * names are refused.
 */
#include "local_paths.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Windows drops trailing dots and blanks of a path component, so ".. " and "..." name the parent.
std::string Trimmed(std::string component) {
  while (!component.empty() && (component.back() == '.' || component.back() == ' ')) component.pop_back();
  return component;
}

// Only the part before the first dot counts, with blanks dropped and case ignored, so "con.txt"
// and "Lpt3" are devices but COM0 is not.
bool IsDeviceName(const std::string& trimmed) {
  std::string base = trimmed.substr(0, trimmed.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  static const char* const fixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
  for (const char* name : fixed)
    if (base == name) return true;
  if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
      base[3] <= '9')
    return true;
  return false;
}

bool IsSafeComponent(const std::string& component) {
  // Trimming would empty a lone dot and refuse it, so it passes here as the current folder.
  if (component == ".") return true;
  std::string trimmed = Trimmed(component);
  if (trimmed.empty()) return false;
  if (component.find(':') != std::string::npos) return false;
  return !IsDeviceName(trimmed);
}

}  // namespace

const char* LastPathComponent(const char* path) {
  if (!path) return "";
  const char* last = path;
  // A path ending in a separator gives an empty name.
  for (const char* p = path; *p; ++p)
    if (IsSeparator(*p)) last = p + 1;
  return last;
}

bool BuildLocalPath(const char* localDir, const char* name, char* out, size_t outSize) {
  int written;
  // An empty folder means the current one, so "a.txt" becomes ".\a.txt".
  if (!localDir || !*localDir)
    written = snprintf(out, outSize, ".\\%s", name);
  else if (localDir[strlen(localDir) - 1] == '\\')
    written = snprintf(out, outSize, "%s%s", localDir, name);
  else
    written = snprintf(out, outSize, "%s\\%s", localDir, name);
  // Text that would be cut gives an empty result and false, never a shortened path.
  if (written < 0 || static_cast<size_t>(written) >= outSize) {
    if (outSize) out[0] = '\0';
    return false;
  }
  return true;
}

bool IsSafeLocalName(const char* name) {
  if (!name || !*name) return false;
  for (const char* p = name; *p; ++p)
    if (IsSeparator(*p)) return false;
  if (strcmp(name, ".") == 0) return false;
  return IsSafeComponent(name);
}

bool IsSafeFolderText(const char* text) {
  // Empty text names the current folder; a leading separator would start at a root.
  if (!text || !*text) return true;
  if (IsSeparator(text[0])) return false;
  std::string component;
  for (const char* p = text;; ++p) {
    if (!*p || IsSeparator(*p)) {
      // Doubled separators give empty components, which stay where they are.
      if (!component.empty() && !IsSafeComponent(component)) return false;
      component.clear();
      if (!*p) break;
    } else {
      component += *p;
    }
  }
  return true;
}
