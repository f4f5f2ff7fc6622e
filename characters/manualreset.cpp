// Quick info, the single and the batch reset, and the search of the main window.
#include "convert.h"
#include "gamenames.h"
#include "mainform.h"
#include "scopeexit.h"
#include "search.h"
#include "texts.h"

void TForm1::cbCharsChange() {
  if (cbChars.ItemIndex() < 0) {
    btnReset.Hide();
    return;
  }
  Exclusive([this] { ShowQuickInfo(); });
}

void TForm1::ShowQuickInfo() {
  if (cbChars.ItemIndex() < 0) {
    btnReset.Hide();
    return;
  }
  std::optional<QuickInfo> info;
  try {
    info = ReadQuickInfo(VeskQuery, cbChars.Text());
  } catch (...) {
    // The name above the row is already the new one: the row must not go on showing the one chosen before.
    for (int col = 0; col < 5; ++col) sgInfo.SetCell(col, 1, "");
    throw;
  }
  sgInfo.SetCell(0, 1, info ? info->accountId : "");
  sgInfo.SetCell(1, 1, info ? std::to_string(info->level) : "");
  sgInfo.SetCell(2, 1, info ? std::to_string(info->money) : "");
  sgInfo.SetCell(3, 1, CharClassName(info ? info->classCode : 0));
  sgInfo.SetCell(4, 1, MapName(corekit::StrToInt(info ? info->mapNumber : "")));
  btnReset.Show();
}

void TForm1::btnResetClick() {
  if (cbChars.ItemIndex() < 0) {
    SetStatus(text::kSelectCharacter);
    return;
  }
  Exclusive([this] {
    try {
      ResetCharacter(VeskCmd, cbChars.Text());
    } catch (const DatabaseError&) {
      SetStatus(text::kResetCharacterFail);
    }
    ShowQuickInfo();
  });
}

void TForm1::Button1Click() {
  Exclusive([this] { LoadCharacterList(); });
}

void TForm1::Button4Click() {
  int32_t threshold = corekit::StrToInt(Edit1.Text());
  Exclusive([&] {
    std::vector<LevelRow> rows = ReadLevels(VeskQuery);
    if (rows.empty()) {
      SetStatus(text::kReadingFail);
      return;
    }
    // The window stays live while the batch runs; what would use the data-access components meanwhile is
    // switched off (and refused should it come through anyway).
    winkit::Control* others[] = {&cbChars, &btnReset, &Button1, &Button4, &Button5};
    bool wasEnabled[5];
    for (int i = 0; i < 5; ++i) {
      wasEnabled[i] = others[i]->Enabled();
      others[i]->SetEnabled(false);
    }
    corekit::ScopeExit restore([&others, &wasEnabled] {
      for (int i = 0; i < 5; ++i) others[i]->SetEnabled(wasEnabled[i]);
    });
    winkit::Application& app = winkit::Application::Instance();
    for (const LevelRow& row : rows) {
      app.ProcessMessages();
      if (app.Terminated()) return;
      if (!row.unreadable.empty()) {
        SetStatus(BeyondRangeText(row.name, row.unreadable));
        continue;
      }
      if (row.level < threshold) continue;
      try {
        ResetCharacter(VeskCmd, row.name);
        SetStatus(BatchResetText(row.name, true));
      } catch (const DatabaseError&) {
        SetStatus(BatchResetText(row.name, false));
      }
    }
  });
}

void TForm1::Button5Click() {
  DWORD start = GetTickCount();
  std::string wanted = Edit2.Text();
  SetStatus(text::kStartSearching);
  // A character created since the list was read is found too.
  Button1.Click();
  int hit = FindCharacterEntry(cbChars.Items(), wanted);
  std::string elapsed = std::to_string(ElapsedTicks(start, GetTickCount()));
  if (hit < 0) {
    SetStatus(text::kSearchMiss + elapsed + text::kMsec);
    return;
  }
  SetStatus(text::kSearchHit + elapsed + text::kMsec);
  Exclusive([&] {
    cbChars.SetItemIndex(hit);
    ShowQuickInfo();
  });
}

void TForm1::Edit2Click() {
  if (Edit2.Text() == text::kSearchHint) Edit2.SetText("");
}
