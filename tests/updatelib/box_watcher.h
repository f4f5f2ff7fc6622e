#pragma once
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

// Answers the message boxes that the library shows (OK) and records what they said. The boxes have no
// owner and block the thread that shows them. The watcher looks at each box from that thread itself,
// through a window hook, so it never has to reach across threads.
struct BoxSeen {
  std::string caption;
  std::string text;
  bool operator==(const BoxSeen& other) const { return caption == other.caption && text == other.text; }
};

class BoxWatcher {
 public:
  // Watches the creating thread at once; other threads once they call WatchThisThread().
  BoxWatcher();
  ~BoxWatcher();
  BoxWatcher(const BoxWatcher&) = delete;
  BoxWatcher& operator=(const BoxWatcher&) = delete;

  std::vector<BoxSeen> boxes() const;
  void clear();

  // Called by the update callback on every thread it runs on (the library's worker threads).
  static void WatchThisThread();

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  void Record(HWND box);

  mutable std::mutex mutex_;
  std::vector<BoxSeen> seen_;
  HHOOK ownHook_ = nullptr;
};

std::ostream& operator<<(std::ostream& out, const BoxSeen& box);
