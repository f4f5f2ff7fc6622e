#pragma once
// Which top-level window the launcher takes as a started program's main window, and which it leaves alone.
#include <functional>
#include <string>

// At START, the windows already on screen are noted so the search never takes them.
enum class PresentWindow { Pass, Note, NoteAndClose };
PresentWindow JudgePresentWindow(bool isApplicationWindow, bool visible, bool hasOwner, const std::string& title);

// One window met by a search tick.
enum class SearchVerdict {
  NoteKnown,  // the application's own hidden window, or a window of a program that is not configured
  Skip,       // noted before
  Close,      // a configured program's window titled "error": gets WM_CLOSE, looked at again next tick
  NotYet,     // a configured program's owned or invisible window: looked at again next tick
  Take        // the main window sought
};
// exeIsConfigured is asked only for windows not noted before (it costs a process snapshot).
SearchVerdict JudgeSearchWindow(bool isApplicationWindow, bool known, const std::function<bool()>& exeIsConfigured,
                                const std::string& title, bool hasParent, bool visible);

// The search's tick period after a tick: 1250 (set when a program was started), then 750 and 1000 by turns.
unsigned NextSearchInterval(unsigned current);
