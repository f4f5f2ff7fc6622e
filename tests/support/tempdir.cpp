/*
 * Makes fresh scratch folders under the test environment's tmp folder and deletes whole trees
 * depth first, children before their folder.
 */
#include "tempdir.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "paths.h"

namespace testkit {

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::string root = TestEnvDir() + "\\tmp";
  // Fails without harm when the folder already exists; any other failure shows as every candidate
  // below failing.
  CreateDirectoryA(root.c_str(), nullptr);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // Process id, a per-process counter and a tick remainder make names like "t4120_3_51234"; a
    // name already taken by a folder another program left is tried again, up to 1000 times.
    std::string candidate = root + "\\t" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(counter++) +
                            "_" + std::to_string(GetTickCount() % 100000);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder under " + root);
}

TempDir::~TempDir() {
  if (Env("KIT_KEEP_TMP") != "1") RemoveTree(path_);
}

bool RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      std::string child = path + "\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        // Clearing the read-only attribute lets DeleteFileA remove a file marked so.
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  // Anything that stayed below keeps the folder from being empty, so this last removal then fails
  // and reports it.
  return RemoveDirectoryA(path.c_str()) != 0;
}

}  // namespace testkit
