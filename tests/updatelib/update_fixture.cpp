/*
 * Test support for the update library: a process-wide event log fed by the library's callback, and
 * a temporary installation with an install folder and a server folder. The callback records each
 * event under the mutex and then runs the optional hook outside the lock. It then counts events 9
 * and 10 and wakes waitForEnd. Tests reset the log before and after each case, so events, the end
 * count and the hook never carry over. For its lifetime an Installation makes its install folder
 * the current folder, so relative paths resolve there.
 */
#include "update_fixture.h"

#include "box_watcher.h"
#include "files.h"

EventLog& EventLog::instance() {
  // A function-local static gives one log per process, built on first use; the static Callback
  // reaches the log only through here.
  static EventLog log;
  return log;
}

void EventLog::Callback(int event, void* module, UPDATING_FILEINFO_STRUCT& info) {
  EventLog& self = instance();
  // A box the library shows later on this thread is answered there.
  BoxWatcher::WatchThisThread();
  EventSeen seen;
  seen.code = event;
  seen.thread = GetCurrentThreadId();
  seen.file = info.szFileName;
  seen.size = info.dwFileSize;
  seen.received = info.dwReceivedSize;
  seen.error = info.dwErrorCode;
  seen.fileCount = info.nFileCount;
  // Each byte is printed in decimal with no padding, so a record of 1, 0, 1 gives "1.0.1" while
  // the ini holds "1.00.01".
  seen.version = std::to_string(info.UpdateVersion.byMajor) + "." + std::to_string(info.UpdateVersion.byMinor) + "." +
                 std::to_string(info.UpdateVersion.byPatch);
  if (event == UPDATE_EVENT_VERSION) {
    char value[64] = "";
    // This relative path resolves in the install folder that Installation made current, so it
    // captures what the library had written when it raised the event.
    GetPrivateProfileStringA("UPDATE_DATA", "Version", "", value, sizeof value, ".\\kv_update.ini");
    seen.iniVersion = value;
  }
  {
    std::lock_guard<std::mutex> lock(self.mutex_);
    self.events_.push_back(seen);
  }
  // The hook runs without the lock, so it may call events() or start a nested update whose
  // callbacks lock again; std::mutex is not recursive.
  if (self.hook) self.hook(event, module);
  // The end is counted only after the hook returns, so waitForEnd never wakes while this event's
  // hook is still running.
  if (event == UPDATE_EVENT_SUCCEEDED || event == UPDATE_EVENT_FAILED) {
    std::lock_guard<std::mutex> lock(self.mutex_);
    ++self.ends_;
    self.ended_.notify_all();
  }
}

void EventLog::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.clear();
  ends_ = 0;
  // The hook is cleared too, because it usually captures a finished test's locals.
  hook = nullptr;
}

std::vector<EventSeen> EventLog::events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy, so callers can iterate while the worker keeps appending.
  return events_;
}

std::vector<int> EventLog::codes() const {
  std::vector<int> out;
  for (const EventSeen& e : events())
    if (!(e.code == UPDATE_EVENT_FILE_PROGRESS && !out.empty() && out.back() == UPDATE_EVENT_FILE_PROGRESS))
      out.push_back(e.code);
  return out;
}

bool EventLog::waitForEnd(int count, DWORD timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // With the predicate form, spurious wakeups are ignored and the timeout result is the
  // predicate's value; a count of 2 waits for a failure and then a retry's end.
  return ended_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ends_ >= count; });
}

Installation::Installation() {
  testkit::MakeDirs(installDir());
  testkit::MakeDirs(serverDir());
  char current[MAX_PATH];
  // The previous folder is saved before the change so the destructor can restore it.
  GetCurrentDirectoryA(MAX_PATH, current);
  previousDir_ = current;
  SetCurrentDirectoryA(installDir().c_str());
}

Installation::~Installation() { SetCurrentDirectoryA(previousDir_.c_str()); }

void Installation::serverFile(const std::string& relative, const std::string& bytes) {
  std::string path = serverDir() + "\\" + relative;
  // The joined path always contains a backslash, so the split never misses; "1.00.01/app.exe"
  // makes serverDir\1.00.01 first.
  testkit::MakeDirs(path.substr(0, path.find_last_of("\\/")));
  testkit::WriteFile(path, bytes);
}

void Installation::localFile(const std::string& relative, const std::string& bytes) {
  std::string path = installDir() + "\\" + relative;
  testkit::MakeDirs(path.substr(0, path.find_last_of("\\/")));
  testkit::WriteFile(path, bytes);
}

std::string Installation::local(const std::string& relative) const {
  return testkit::ReadFile(installDir() + "\\" + relative);
}

bool Installation::localExists(const std::string& relative) const {
  return testkit::FileExists(installDir() + "\\" + relative);
}

std::vector<std::string> Installation::localNames(const std::string& relative) const {
  // An empty relative path lists the install folder itself, with no trailing backslash.
  return testkit::FolderNames(installDir() + (relative.empty() ? "" : "\\" + relative));
}

void Installation::setLocalVersion(const std::string& version) {
  // Uses the same section and key that Callback and localVersion read.
  localFile("kv_update.ini", "[UPDATE_DATA]\r\nVersion=" + version + "\r\n");
}

std::string Installation::localVersion() const {
  char value[64] = "";
  // This is an absolute path, unlike the callback's, so it does not depend on the current folder.
  GetPrivateProfileStringA("UPDATE_DATA", "Version", "", value, sizeof value,
                           (installDir() + "\\kv_update.ini").c_str());
  return value;
}

std::string Pattern(size_t size, unsigned seed) {
  std::string out(size, '\0');
  // The seed is mixed in once; each step then keeps bits 16 to 23 of the state, so equal size and
  // seed always give equal bytes.
  unsigned state = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    out[i] = static_cast<char>(state >> 16);
  }
  return out;
}

std::vector<std::string> Normalised(const std::vector<std::string>& served) {
  std::vector<std::string> out;
  for (std::string s : served) {
    while (s.rfind("./", 0) == 0 || s.rfind("/", 0) == 0) s.erase(0, s[0] == '.' ? 2 : 1);
    out.push_back(s);
  }
  return out;
}
