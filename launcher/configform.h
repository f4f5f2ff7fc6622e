#pragma once
// The configuration window: the program rows with their editors, the command-line preview and the periodic
// restart settings; saves StartUp.ini and, when closed, reloads it so unsaved changes are dropped.
#include <string>

#include "configmodel.h"
#include "winkit.h"

class TForm1;

// The wait the Add button stores for a typed text: read as an integer (anything else counts as the lower
// end) and clamped into minimum..maximum.
int ClampedWait(const std::string& typed, int minimum, int maximum);

// The full command line the preview shows: "<folder><path><exe>" <params>, lower-cased, every ":ip:"
// replaced by the IP text as typed.
std::string PreviewLine(const std::string& folder, const std::string& path, const std::string& exe,
                        const std::string& params, const std::string& ip);

class TForm3 : public winkit::Form {
 public:
  explicit TForm3(TForm1& main);

  // Parents before children; the focusable controls in keyboard order.
  winkit::Panel Panel4;              // title
  winkit::SpeedButton SpeedButton6;  // save
  winkit::SpeedButton SpeedButton1;  // close
  winkit::Panel Panel1;
  winkit::ListView ListView1;
  winkit::GroupBox Frame1;  // around the row editors
  winkit::Edit ExecuteParametrsEdit;
  winkit::Edit ExecutePathEdit;
  winkit::Edit ExecuteExeNameEdit;
  winkit::Edit CaptionEdit;
  winkit::SpinEdit waitAfterRunSpinEdit;
  winkit::CheckBox NeedRestartCheckbox;
  winkit::Label Label1;
  winkit::Label Label2;
  winkit::Label Label3;
  winkit::Label Label4;
  winkit::Label Label5;
  winkit::Label Label6;
  winkit::GroupBox Frame2;  // around the restart settings
  winkit::CheckBox CheckBox1;
  winkit::SpinEdit SpinEdit1;
  winkit::Label Label11;
  winkit::Label Label12;
  winkit::Label Label7;
  winkit::Label executelinelabel;
  winkit::SpeedButton SpeedButton4;  // up
  winkit::SpeedButton SpeedButton5;  // down
  winkit::SpeedButton SpeedButton2;  // "Add"
  winkit::SpeedButton SpeedButton3;  // "Delete Current"

  // Shows the main window's configuration anew: rows, restart on/off and interval.
  void ShowConfig();
  // Loads StartUp.ini into the main window's configuration (lowerCase: the start load) and shows it; a load
  // that stops part-way shows the rows read so far, then throws on.
  void LoadConfig(bool lowerCase);

  void Panel4MouseDown();
  void ListView1SelectItem(int index, bool selected);
  void CaptionEditChange();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  void CheckBox1Click();
  void SpeedButton6Click();
  void SpeedButton1Click();

 private:
  void SetRow(int index, const ConfigRow& row);
  void InsertRow(int index, const ConfigRow& row);
  void MoveButtons();
  void MoveRow(int from, int to);
  TForm1& main_;
  bool filling_ = false;  // the list is being filled anew: its selection events carry no choice
};

extern TForm3* Form3;
