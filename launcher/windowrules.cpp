/*
 * Decisions for the window search without window calls: the caller passes in what it read, and the
 * order of the tests decides which rule wins when several apply.
 */
#include "windowrules.h"

PresentWindow JudgePresentWindow(bool isApplicationWindow, bool visible, bool hasOwner, const std::string& title) {
  if (isApplicationWindow || !visible || hasOwner || title.empty()) return PresentWindow::Pass;
  return title == "error" ? PresentWindow::NoteAndClose : PresentWindow::Note;
}

SearchVerdict JudgeSearchWindow(bool isApplicationWindow, bool known, const std::function<bool()>& exeIsConfigured,
                                const std::string& title, bool hasParent, bool visible) {
  if (isApplicationWindow) return SearchVerdict::NoteKnown;
  if (known) return SearchVerdict::Skip;
  // Reached only for windows not noted before; once noted they return Skip, so the process lookup
  // runs once per window.
  if (!exeIsConfigured()) return SearchVerdict::NoteKnown;
  if (title == "error") return SearchVerdict::Close;
  if (hasParent || !visible) return SearchVerdict::NotYet;
  return SearchVerdict::Take;
}

unsigned NextSearchInterval(unsigned current) { return current > 750 ? 750 : 1000; }
