#pragma once
#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "pallix.h"
#include "tempdir.h"

// One event as the callback saw it.
struct EventSeen {
  int code = 0;
  DWORD thread = 0;
  std::string file;
  DWORD size = 0;
  DWORD received = 0;
  DWORD error = 0;
  int fileCount = 0;
  std::string version;     // "major.minor.patch" of the record, for event 5
  std::string iniVersion;  // kv_update.ini's "Version" at event 5
};

// Records every event of the library's callback; tests wait for the worker's last event (9 or 10).
class EventLog {
 public:
  static EventLog& instance();
  static void Callback(int event, void* module, UPDATING_FILEINFO_STRUCT& info);

  void reset();
  std::vector<EventSeen> events() const;
  // Codes only, with runs of progress events (7) folded into one.
  std::vector<int> codes() const;
  // Waits until `count` events 9 or 10 have come; false on timeout.
  bool waitForEnd(int count = 1, DWORD timeoutMs = 30000);
  // Called inside the callback, after the event is recorded (for a retry from inside event 10).
  std::function<void(int event, void* module)> hook;

 private:
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<EventSeen> events_;
  int ends_ = 0;
};

// A fresh installation folder (made the current folder) and a server folder beside it.
class Installation {
 public:
  Installation();
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  std::string installDir() const { return dir_ / "install"; }
  std::string serverDir() const { return dir_ / "server"; }
  std::string parentDir() const { return dir_.path(); }

  void serverFile(const std::string& relative, const std::string& bytes);
  void localFile(const std::string& relative, const std::string& bytes);
  std::string local(const std::string& relative) const;
  bool localExists(const std::string& relative) const;
  // Names in a folder of the installation (files and folders, not "." and ".."), sorted.
  std::vector<std::string> localNames(const std::string& relative = "") const;
  void setLocalVersion(const std::string& version);
  std::string localVersion() const;

 private:
  testkit::TempDir dir_;
  std::string previousDir_;
};

// Bytes that differ from file to file, so a swapped or shifted file shows.
std::string Pattern(size_t size, unsigned seed);

// "1.00.01/x.dat" whether the server logged it as "./1.00.01/x.dat", "/1.00.01/x.dat" or as it is.
std::vector<std::string> Normalised(const std::vector<std::string>& served);

// A writable text for the library's char* arguments.
class Text {
 public:
  Text(const std::string& text) : buffer_(text.begin(), text.end()) { buffer_.push_back('\0'); }
  operator char*() { return buffer_.data(); }

 private:
  std::vector<char> buffer_;
};
