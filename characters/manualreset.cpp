// Quick info, the single and the batch reset, and the search of the main window.
#include <optional>
#include <string>
#include <vector>

#include "batchreset.h"
#include "convert.h"
#include "gamenames.h"
#include "mainform.h"
#include "search.h"
#include "stringlist.h"
#include "texts.h"

void TForm1::cbCharsChange() {
  if (cbChars.ItemIndex() < 0) {
    btnReset.Hide();
    return;
  }
  operation_.Run(text::kReadingCharacter, [this] { ShowQuickInfo(); });
}

void TForm1::ShowQuickInfo() {
  if (cbChars.ItemIndex() < 0) {
    btnReset.Hide();
    return;
  }
  const std::string name = cbChars.Text();
  std::optional<QuickInfo> info;
  try {
    info = operation_.Beside([query = VeskQuery, name] { return ReadQuickInfo(*query, name); });
  } catch (...) {
    // The name above the row is already the new one: the row must not go on showing the one chosen before.
    for (int col = 0; col < 5; ++col) sgInfo.SetCell(col, 1, "");
    throw;
  }
  if (!info) {
    // Deleted since the list was read: nothing of another character, nor a made-up class, under its name.
    for (int col = 0; col < 5; ++col) sgInfo.SetCell(col, 1, "");
    btnReset.Hide();
    SetStatus(CharacterNotFoundText(name));
    return;
  }
  sgInfo.SetCell(0, 1, info->accountId);
  sgInfo.SetCell(1, 1, std::to_string(info->level));
  sgInfo.SetCell(2, 1, std::to_string(info->money));
  sgInfo.SetCell(3, 1, CharClassName(info->classCode));
  sgInfo.SetCell(4, 1, MapName(corekit::StrToInt(info->mapNumber)));
  btnReset.Show();
}

void TForm1::btnResetClick() {
  if (cbChars.ItemIndex() < 0) {
    SetStatus(text::kSelectCharacter);
    return;
  }
  operation_.Run(text::kResettingCharacter, [this] {
    const std::string name = cbChars.Text();
    try {
      operation_.Beside([command = VeskCmd, name] { ResetCharacter(*command, name); });
    } catch (const DatabaseError&) {
      SetStatus(text::kResetCharacterFail);
    }
    ShowQuickInfo();
  });
}

// A refresh that fails leaves the status line as it was before.
void TForm1::Button1Click() {
  operation_.Run(text::kReadingAccounts, [this] { LoadCharacterList(); });
}

void TForm1::Button4Click() {
  int32_t threshold = corekit::StrToInt(Edit1.Text());
  operation_.Run(text::kResettingCharacters, [this, threshold] {
    // The status line takes the last text of each group once that group is settled, and the batch's last.
    auto status = operation_.LatestTextTo([this](const std::string& text) { SetStatus(text); });
    // Read by the batch between its groups: the program's end ends it there.
    BetweenGroups goesOn = operation_.GoesOn();
    const bool rowsRead = operation_.Beside([query = VeskQuery, command = VeskCmd, threshold, status, goesOn] {
      std::vector<LevelRow> rows = ReadLevels(*query);
      if (rows.empty()) return false;
      if (goesOn()) RunBatchReset(*command, rows, threshold, status, goesOn);
      return true;
    });
    if (!rowsRead) SetStatus(text::kReadingFail);
  });
}

int TForm1::ListedEntry(const std::string& text, bool exactly) {
  // The list is sorted, so an empty entry can only stand first; the list's own search finds nothing for an
  // empty text, and reading every entry back would hold the window for seconds in a long list.
  if (text.empty()) return cbChars.Count() > 0 && cbChars.Item(0).empty() ? 0 : -1;
  // The list's own search is fast over a long list.
  return FindThroughCandidates(
      [&](const std::string& entry) { return exactly ? entry == text : corekit::SameText(entry, text); },
      [&](int after) {
        const LRESULT found = SendMessageA(cbChars.Handle(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(after),
                                           reinterpret_cast<LPARAM>(text.c_str()));
        return found == CB_ERR ? -1 : static_cast<int>(found);
      },
      [this](int index) { return cbChars.Item(index); });
}

// A search that reads the list again and fails leaves the status line as it was before.
void TForm1::Button5Click() {
  operation_.Run(text::kReadingAccounts, [this] {
    DWORD start = GetTickCount();
    std::string wanted = Edit2.Text();
    SetStatus(text::kStartSearching);
    int hit = ListedEntry(wanted);
    if (hit < 0) {
      // A character created since the list was read is found too.
      LoadCharacterList();
      hit = ListedEntry(wanted);
    }
    std::string elapsed = std::to_string(ElapsedTicks(start, GetTickCount()));
    if (hit < 0) {
      SetStatus(text::kSearchMiss + elapsed + text::kMsec);
      return;
    }
    SetStatus(text::kSearchHit + elapsed + text::kMsec);
    cbChars.SetItemIndex(hit);
    ShowQuickInfo();
  });
}

void TForm1::Edit2Click() {
  if (Edit2.Text() == text::kSearchHint) Edit2.SetText("");
}
