/*
 * Builds the configuration window and keeps its list view and the main window's config.rows in
 * step: every add, delete or move changes both at the same index. ShowConfig refills the list from
 * the configuration, while filling_ keeps the selection events this causes from reloading the
 * editors. Selecting a row copies its texts into the editors, and any editor change rebuilds the
 * command-line preview. Saving writes the shown rows, restart settings and the main window's IP
 * text, asking first when the last load was partial. Closing reloads the file, so unsaved edits
 * are dropped.
 */
#include "configform.h"

#include <algorithm>

#include "colours.h"
#include "configstore.h"
#include "convert.h"
#include "launchlog.h"
#include "mainform.h"
#include "scopeexit.h"
#include "textrules.h"

TForm3* Form3 = nullptr;

// For example, with 500..60000 the text "abc" gives 500, "70000" gives 60000 and "1500" stays
// 1500.
int ClampedWait(const std::string& typed, int minimum, int maximum) {
  int32_t value = minimum;
  if (!corekit::TryStrToInt(typed, value)) value = minimum;
  return std::min(std::max(static_cast<int>(value), minimum), maximum);
}

// The lower-casing runs before the IP goes in, so ":IP:" in the parameters is already ":ip:" when
// it is replaced, and the typed IP keeps its own case.
std::string PreviewLine(const std::string& folder, const std::string& path, const std::string& exe,
                        const std::string& params, const std::string& ip) {
  return ReplaceIpToken(LowerAZ("\"" + folder + path + exe + "\" " + params), ip);
}

// Members are built in their declared order, which puts each panel or frame before the controls
// placed on it. The handlers are wired before the default rows are shown.
TForm3::TForm3(TForm1& main)
    : winkit::Form("TForm3"),
      Panel4(*this, 0, 0, 859, 24),
      SpeedButton6(Panel4, 807, 0, 23, 22, "S"),
      SpeedButton1(Panel4, 831, 0, 23, 22, "X"),
      Panel1(*this, 0, 24, 859, 528),
      ListView1(Panel1, 1, 1, 857, 200),
      // The editors sit in their frames; positions are relative to the frame at 4,208 and 239,285.
      Frame1(Panel1, 4, 208, 231, 161),
      ExecuteParametrsEdit(Frame1, 105, 77, 121, 21, ""),
      ExecutePathEdit(Frame1, 105, 29, 121, 21, "----"),
      ExecuteExeNameEdit(Frame1, 105, 53, 121, 21, "----"),
      CaptionEdit(Frame1, 105, 5, 121, 21, "----"),
      waitAfterRunSpinEdit(Frame1, 105, 109, 81, 22, 500, 60000, 1000),
      NeedRestartCheckbox(Frame1, 7, 136, 222, 17, "This process need autorestart time of time"),
      Label1(Frame1, 4, 8, "Program Caption"),
      Label2(Frame1, 4, 32, "path"),
      Label3(Frame1, 4, 56, "ExeName"),
      Label4(Frame1, 4, 80, "ExecuteParametr's"),
      Label5(Frame1, 26, 113, "WaitAfterRun"),
      Label6(Frame1, 193, 113, "mSec"),
      Frame2(Panel1, 239, 285, 131, 60),
      CheckBox1(Frame2, 10, 9, 110, 17, "enable Autorestart"),
      SpinEdit1(Frame2, 42, 29, 57, 22, kMinRestartInterval, kMaxRestartInterval, kDefaultRestartInterval),
      Label11(Frame2, 10, 33, "Each"),
      Label12(Frame2, 106, 33, "min"),
      Label7(Panel1, 240, 213, "FullExecuteLine"),
      executelinelabel(Panel1, 342, 216, "----"),
      SpeedButton4(Panel1, 240, 231, 23, 22, "^"),
      SpeedButton5(Panel1, 240, 255, 23, 22, "v"),
      SpeedButton2(Panel1, 265, 231, 105, 22, "Add"),
      SpeedButton3(Panel1, 265, 255, 105, 22, "Delete Current"),
      main_(main) {
  SetBorderStyle(winkit::BorderStyle::None);
  SetStayOnTop(true);
  SetClientSize(859, 552);
  SetBounds(60, 137, Width(), Height());
  SetColor(winkit::SysColor(COLOR_BTNFACE));
  SetText("Stavrun configuration");

  Panel4.SetAlign(winkit::Align::Top);
  Panel4.SetBevel(winkit::Bevel::None);
  Panel4.SetBorder(true);
  Panel4.SetAlignment(winkit::TextAlign::Left);
  Panel4.SetText("   Stavrun v1.2 (configuration)");
  // Pressing on the title panel drags the window, which has no border or caption of its own.
  Panel4.OnMouseDown = [this](int, int, int) { Panel4MouseDown(); };
  SpeedButton1.SetHint("Shutdown Server");
  SpeedButton6.OnClick = [this] { SpeedButton6Click(); };
  SpeedButton1.OnClick = [this] { SpeedButton1Click(); };

  Panel1.SetAlign(winkit::Align::Client);
  Panel1.SetBevel(winkit::Bevel::None);

  ListView1.AddColumn("Caption", 110);
  ListView1.AddColumn("path", -1);
  ListView1.AddColumn("ExeName", 110);
  ListView1.AddColumn("Parametrs", -1);
  ListView1.AddColumn("WaitAfterRun", 80);
  ListView1.AddColumn("Need Restart's", 82);
  ListView1.SetColor(kFieldColor);
  ListView1.OnSelectItem = [this](int index, bool selected) { ListView1SelectItem(index, selected); };

  for (winkit::Edit* edit : {&CaptionEdit, &ExecutePathEdit, &ExecuteExeNameEdit, &ExecuteParametrsEdit}) {
    edit->SetColor(kFieldColor);
    // All four editors share one handler, so a change in any of them rebuilds the whole preview
    // line.
    edit->OnChange = [this] { CaptionEditChange(); };
  }
  waitAfterRunSpinEdit.SetColor(kFieldColor);
  CheckBox1.SetColor(kFieldColor);
  CheckBox1.OnClick = [this] { CheckBox1Click(); };
  SpinEdit1.SetColor(kFieldColor);
  SpinEdit1.SetReadOnly(true);
  // The interval goes straight into the configuration on each change; no separate apply step
  // exists.
  SpinEdit1.OnChange = [this] { main_.config.restartInterval = SpinEdit1.Value(); };
  // The interval controls stay disabled until CheckBox1Click turns them on.
  SpinEdit1.SetEnabled(false);
  Label11.SetEnabled(false);
  Label12.SetEnabled(false);

  SpeedButton4.SetEnabled(false);
  SpeedButton5.SetEnabled(false);
  SpeedButton4.OnClick = [this] { SpeedButton4Click(); };
  SpeedButton5.OnClick = [this] { SpeedButton5Click(); };
  SpeedButton2.OnClick = [this] { SpeedButton2Click(); };
  SpeedButton3.OnClick = [this] { SpeedButton3Click(); };

  // The window comes with the rows of a fresh installation; the start-up replaces them from the file.
  main_.config.rows = DefaultRows();
  ShowConfig();
}

// Rewrites the caption and all five subitems of an existing list row; MoveRow uses it after
// swapping rows.
void TForm3::SetRow(int index, const ConfigRow& row) {
  ListView1.SetItemCaption(index, row.caption);
  for (int sub = 0; sub < 5; ++sub) ListView1.SetSubItem(index, sub, row.sub[sub]);
}

void TForm3::InsertRow(int index, const ConfigRow& row) {
  ListView1.InsertItem(index, row.caption, std::vector<std::string>(row.sub.begin(), row.sub.end()));
}

// The ScopeExit ends the list update and clears filling_ even when an insert throws.
void TForm3::ShowConfig() {
  {
    filling_ = true;
    ListView1.BeginUpdate();
    corekit::ScopeExit filled([this] {
      ListView1.EndUpdate();
      filling_ = false;
    });
    ListView1.Clear();
    for (size_t i = 0; i < main_.config.rows.size(); ++i) InsertRow(static_cast<int>(i), main_.config.rows[i]);
  }
  MoveButtons();
  // Setting the box runs its click handling, which enables or disables the interval controls.
  const bool autoRestart = main_.config.autoRestart;
  // Both values are copied before any control is set, because the handlers that run while setting
  // them write back into the configuration.
  const int interval = main_.config.restartInterval;
  CheckBox1.SetChecked(autoRestart);
  CheckBox1Click();
  SpinEdit1.SetValue(interval);
  // Stores the value the spin edit ends up holding, so the configuration and the control agree.
  main_.config.restartInterval = SpinEdit1.Value();
}

void TForm3::Panel4MouseDown() { winkit::Panel::DragWindow(Handle()); }

// Selection events raised while the list is refilled or a row is deleted are ignored here.
void TForm3::ListView1SelectItem(int index, bool) {
  if (filling_) return;
  CaptionEdit.SetText(ListView1.ItemCaption(index));
  ExecutePathEdit.SetText(ListView1.SubItem(index, kPath));
  ExecuteExeNameEdit.SetText(ListView1.SubItem(index, kExeName));
  ExecuteParametrsEdit.SetText(ListView1.SubItem(index, kParams));
  // A wait that is no integer is reported; the editors below keep their previous state.
  waitAfterRunSpinEdit.SetValue(corekit::StrToInt(ListView1.SubItem(index, kWait)));
  NeedRestartCheckbox.SetChecked(LowerAZ(ListView1.SubItem(index, kNeedRestart)) == "yes");
  MoveButtons();
}

// For example, with three rows: selection 0 enables only down, 2 enables only up, 1 enables both,
// and no selection (-1) disables both.
void TForm3::MoveButtons() {
  const int selected = ListView1.Selected();
  SpeedButton4.SetEnabled(selected > 0);
  SpeedButton5.SetEnabled(selected >= 0 && selected < ListView1.Count() - 1);
}

// The IP put into the preview is the main window's Edit1 text as it stands now.
void TForm3::CaptionEditChange() {
  executelinelabel.SetCaption(PreviewLine(ExeFolder(), ExecutePathEdit.Text(), ExecuteExeNameEdit.Text(),
                                          ExecuteParametrsEdit.Text(), main_.Edit1.Text()));
}

// The new row goes just after the selection: if row 2 is selected it lands at 3, and with no
// selection at 0. It is inserted into config.rows and the list at the same index, so the two stay
// aligned.
void TForm3::SpeedButton2Click() {
  ConfigRow row;
  row.caption = CaptionEdit.Text();
  row.sub[kPath] = ExecutePathEdit.Text();
  row.sub[kExeName] = ExecuteExeNameEdit.Text();
  row.sub[kParams] = ExecuteParametrsEdit.Text();
  // A typed wait is clamped only when the editor loses the focus, and this button does not take it.
  row.sub[kWait] = std::to_string(
      ClampedWait(waitAfterRunSpinEdit.Text(), waitAfterRunSpinEdit.MinValue(), waitAfterRunSpinEdit.MaxValue()));
  row.sub[kNeedRestart] = NeedRestartCheckbox.Checked() ? "YES" : "NO";
  const int at = ListView1.Selected() + 1;  // the top of the list when nothing is selected
  main_.config.rows.insert(main_.config.rows.begin() + at, row);
  InsertRow(at, row);
  ListView1.Select(at);
}

// The list row is deleted before the configuration row, so if DeleteItem throws, config.rows is
// untouched and still matches the list. The try/catch clears filling_ before the exception goes
// on.
void TForm3::SpeedButton3Click() {
  const int selected = ListView1.Selected();
  if (selected < 0) return;
  // The selection goes with the row; the editors keep their texts.
  filling_ = true;
  try {
    ListView1.DeleteItem(selected);
  } catch (...) {
    filling_ = false;
    throw;
  }
  filling_ = false;
  main_.config.rows.erase(main_.config.rows.begin() + selected);
  MoveButtons();
}

// The rows are swapped in the configuration, and both list rows are then rewritten from it. For
// example, moving 2 to 1 rewrites rows 2 and 1, then selects 1 so the moved row stays selected.
void TForm3::MoveRow(int from, int to) {
  std::swap(main_.config.rows[static_cast<size_t>(from)], main_.config.rows[static_cast<size_t>(to)]);
  SetRow(from, main_.config.rows[static_cast<size_t>(from)]);
  SetRow(to, main_.config.rows[static_cast<size_t>(to)]);
  ListView1.Select(to);
}

// The same test as MoveButtons, so a click that arrives while the button state is stale still does
// nothing out of range.
void TForm3::SpeedButton4Click() {
  const int selected = ListView1.Selected();
  if (selected > 0) MoveRow(selected, selected - 1);
}

void TForm3::SpeedButton5Click() {
  const int selected = ListView1.Selected();
  if (selected >= 0 && selected < ListView1.Count() - 1) MoveRow(selected, selected + 1);
}

// Also called directly by ShowConfig, to bring autoRestart and the enabled state of the interval
// controls into line with the box.
void TForm3::CheckBox1Click() {
  const bool on = CheckBox1.Checked();
  main_.config.autoRestart = on;
  SpinEdit1.SetEnabled(on);
  Label11.SetEnabled(on);
  Label12.SetEnabled(on);
}

// partlyRead is cleared only after SaveConfigFile returns. If the save throws, the warning is
// still there for the next attempt.
void TForm3::SpeedButton6Click() {
  LauncherConfig& config = main_.config;
  if (!config.partlyRead.empty()) {
    // The rows shown are not all the file holds: replacing it is the operator's choice, not a side effect.
    const std::string question = config.partlyRead +
                                 ".\r\nSaving replaces the file with the rows shown here, and the values that were not "
                                 "read are lost.\r\n\r\nReplace StartUp.ini all the same?";
    if (winkit::Application::Instance().MessageBox(question, "Stavrun", MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) !=
        IDOK)
      return;
  }
  SaveConfigFile(ConfigPath(), config, main_.Edit1.Text());
  config.partlyRead.clear();
}

// Both paths end in ShowConfig, so the list always shows what config.rows holds after the load,
// complete or not.
void TForm3::LoadConfig(bool lowerCase) {
  try {
    LoadConfigFile(ConfigPath(), main_.config, lowerCase, [this](const std::string& line) { main_.writelog(line); });
  } catch (...) {
    ShowConfig();  // the rows read before the failure
    throw;
  }
  ShowConfig();
}

// Reloading from the file drops any edits that were not saved. If LoadConfig throws, Hide is never
// reached.
void TForm3::SpeedButton1Click() {
  LoadConfig(false);  // a load that stops part-way is reported, and the window stays open
  Hide();
}
