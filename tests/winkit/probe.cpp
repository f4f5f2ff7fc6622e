// A window with one control of each kind, for tests that drive the layer from another process.
#include <windows.h>

#include "coreerror.h"
#include "winkit.h"

namespace {

// Gives each control a fixed id, 201 to 210, so a driver in another process can find it. Its
// handlers write what happened into Label1 or the status bar, where that driver can read it.
class ProbeForm : public winkit::Form {
public:
    ProbeForm() : Form("ProbeForm") {
        SetCaption("Probe");
        SetBorderStyle(winkit::BorderStyle::Single);
        SetClientSize(420, 360);
        SetColor(14015715);

        Edit1.SetId(201);
        Edit1.OnChange = [this] { Label1.SetCaption("typed:" + Edit1.Text()); };
        Label1.SetId(202);
        Button1.SetId(203);
        // Label1 reads "clicked" while the modal box is open and "answered" only after MessageBox
        // returns, so the two texts show which side of the box the program is on.
        Button1.OnClick = [this] {
            Label1.SetCaption("clicked");
            winkit::Application::Instance().MessageBox("Are you sure?", "Question", MB_OKCANCEL);
            Label1.SetCaption("answered");
        };
        Button2.SetId(204);
        // An exception thrown from a handler; the test expects a box titled "ProbeApp" with this
        // text, and the process still running.
        Button2.OnClick = [] { throw corekit::Error("Probe failure"); };

        ListView1.SetId(205);
        ListView1.AddColumn("Caption", 100);
        ListView1.AddColumn("State", 80);
        ListView1.AddColumn("Handle", 0);
        for (const char* name : {"alpha", "beta", "gamma"}) {
            int i = ListView1.AddItem(name);
            ListView1.AddSubItem(i, "OFF");
            ListView1.AddSubItem(i, "0");
        }
        // Sub-item 0 is the State column, so row "beta" reads "beta", "ready", "0".
        ListView1.SetSubItem(1, 0, "ready");
        // Deselection events are ignored; selecting row 2 sets "selected gamma".
        ListView1.OnSelectItem = [this](int index, bool selected) {
            if (selected) StatusBar1.SetSimpleText("selected " + ListView1.ItemCaption(index));
        };

        Combo1.SetId(206);
        for (const char* name : {"zeta", "Alpha", "mid"}) Combo1.AddItem(name);
        // Typed text that matches no entry gives index -1, e.g. "combo:-1:mi".
        Combo1.OnChange = [this] {
            Label1.SetCaption("combo:" + std::to_string(Combo1.ItemIndex()) + ":" + Combo1.Text());
        };

        Grid1.SetId(207);
        const char* head[] = {"AccountID", "Level", "Money"};
        // Row 0 holds the headers, and row 1 fills only the first two columns.
        for (int c = 0; c < 3; ++c) Grid1.SetCell(c, 0, head[c]);
        Grid1.SetCell(0, 1, "acc1");
        Grid1.SetCell(1, 1, "300");

        Gauge1.SetId(208);
        Gauge1.SetMax(2000);
        // The progress set here is above the maximum; the test reads the position back as 2000.
        Gauge1.SetProgress(5000);
        Spin1.SetId(209);
        Check1.SetId(210);
        Check1.OnClick = [this] { Spin1.SetEnabled(Check1.Checked()); };

        StatusBar1.SetSimpleText("ready to go");

        auto& show = Popup1.Add(
            "Show/Hide", [this] { Label1.SetCaption("menu show"); }, 5001);
        show.SetDefault();
        Popup1.Add("-");
        Popup1
            .Add(
                "Disabled", [this] { StatusBar1.SetSimpleText("menu disabled ran"); }, 5003)
            .SetEnabled(false);

        // The first request is refused and any later one allowed: closeAsks_ 1 gives false, 2
        // gives true.
        OnCloseQuery = [this](bool& canClose) {
            ++closeAsks_;
            canClose = closeAsks_ > 1;
            Label1.SetCaption("close asked " + std::to_string(closeAsks_));
        };
        // Returning true with result 0 marks WM_APP + 7 as handled once the pop-up has been shown
        // at the cursor.
        OnMessage(WM_APP + 7, [this](winkit::Message& m) {
            POINT p;
            GetCursorPos(&p);
            Popup1.Popup(p.x, p.y);
            m.result = 0;
            return true;
        });
    }

    winkit::Panel Panel1{*this, 0, 0, 420, 30};
    winkit::Edit Edit1{Panel1, 5, 4, 120, 21};
    winkit::Label Label1{Panel1, 135, 8, "start"};
    winkit::Button Button1{*this, 5, 35, 80, 25, "Ask"};
    winkit::Button Button2{*this, 90, 35, 80, 25, "Fail"};
    winkit::ListView ListView1{*this, 5, 65, 250, 100};
    winkit::ComboBox Combo1{*this, 260, 65, 150, true};
    winkit::StringGrid Grid1{*this, 5, 170, 300, 40, 3, 2};
    winkit::Gauge Gauge1{*this, 310, 170, 18, 100, true};
    winkit::SpinEdit Spin1{*this, 5, 215, 80, 22, 1, 1440, 20};
    winkit::CheckBox Check1{*this, 90, 215, 120, 17, "enable"};
    winkit::StatusBar StatusBar1{*this, 19};
    winkit::PopupMenu Popup1{*this};

private:
    int closeAsks_ = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    winkit::Application app;
    // The title names the owner window and the error box caption that the test looks for.
    app.SetTitle("ProbeApp");
    ProbeForm form;
    return app.Run(form);
}
