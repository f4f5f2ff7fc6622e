/*
 * Checks winkit's forms and controls against what Windows itself reports: close queries and the
 * modal loop, form size and placement, aligned children, and the behaviour of check boxes, spin
 * edits, list views, tab order, hints, labels, speed buttons, menus and drawn colours. Each test
 * builds its own Application and windows on the test thread. Results are read through windriver
 * helpers or direct window messages. Where a result depends on posted messages, the test first
 * lets a message loop run through them: app.Run, ShowModal, WaitUntil or HandlePostedMessages.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "handled.h"
#include "windriver.h"
#include "coreerror.h"
#include "winkit.h"

namespace {

// Refuses the first close query and allows every later one, counting shows, queries and closes so
// a test can see which handlers ran.
class VetoForm : public winkit::Form {
public:
    VetoForm() : Form("VetoForm") {
        SetCaption("Veto");
        OnShow = [this] { ++shows; };
        OnCloseQuery = [this](bool& canClose) {
            ++asks;
            canClose = asks >= 2;
        };
        OnClose = [this] { ++closes; };
    }
    int shows = 0, asks = 0, closes = 0;
};

TEST(Form, CloseQueryVetoesAClose) {
    winkit::Application app;
    VetoForm form;
    form.Show();
    EXPECT_EQ(form.shows, 1);
    ASSERT_TRUE(windriver::IsVisible(form.Handle()));
    // The query is awaited rather than checked at once, since the close is handled when the form's
    // messages are.
    windriver::Close(form.Handle());
    ASSERT_TRUE(windriver::WaitUntil([&] { return form.asks == 1; }, 15000));
    EXPECT_TRUE(windriver::IsVisible(form.Handle()));
    EXPECT_EQ(form.closes, 0);
    windriver::Close(form.Handle());
    ASSERT_TRUE(windriver::WaitUntil([&] { return form.asks == 2; }, 15000));
    // The second query allows the close: the form is hidden, its handle still usable, and OnClose
    // runs exactly once.
    EXPECT_FALSE(windriver::IsVisible(form.Handle()));
    EXPECT_EQ(form.closes, 1);
}

TEST(Form, ClosingTheMainFormEndsRun) {
    winkit::Application app;
    VetoForm form;
    // The timer bounds the test: if the closes never end Run, Terminate ends it after 8 s instead
    // of hanging.
    winkit::Timer safety(8000, true);
    safety.OnTimer = [&] { app.Terminate(); };
    // Both closes wait in the queue: the first is refused, the second ends the program.
    PostMessageA(form.Handle(), WM_CLOSE, 0, 0);
    PostMessageA(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(form), 0);
    EXPECT_EQ(form.asks, 2);
    EXPECT_EQ(form.shows, 1);
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(windriver::IsVisible(form.Handle()));
}

TEST(Form, ShowModalKeepsTimersRunningAndEndsOnClose) {
    winkit::Application app;
    winkit::Form owner;
    owner.Show();
    VetoForm dialog;
    // Without a query handler the first Close is allowed.
    dialog.OnCloseQuery = nullptr;
    int activations = 0;
    dialog.OnActivate = [&] { ++activations; };
    // ShowModal runs its own message loop, so this 20 ms timer still ticks during it; the 10th
    // tick, about 200 ms in, closes the dialog.
    winkit::Timer ticker(20, true);
    int ticks = 0;
    ticker.OnTimer = [&] {
        ++ticks;
        if (ticks == 10) {
            EXPECT_FALSE(windriver::IsEnabled(owner.Handle()));  // the owner waits for the dialog
            dialog.Close();
        }
    };
    int result = dialog.ShowModal();
    // A dialog closed without a modal result set returns mrCancel; the owner is enabled again once
    // it returns.
    EXPECT_EQ(result, winkit::mrCancel);
    EXPECT_GE(ticks, 10);
    EXPECT_GE(activations, 1);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(windriver::IsEnabled(owner.Handle()));
}

TEST(Form, BorderlessFormAndScreenCentre) {
    winkit::Application app;
    // The test display is 1280 x 1024 (scripts/testenv.sh).
    ASSERT_EQ(winkit::ScreenWidth(), 1280);
    ASSERT_EQ(winkit::ScreenHeight(), 1024);
    winkit::Form form;
    form.SetBorderStyle(winkit::BorderStyle::None);
    struct Case {
        int width, height;
        int left, top;
    };
    // A half goes to the even neighbour: 436.5 and 435.5 both give 436, 514.5 and 513.5 both 514.
    for (Case c :
         {Case{250, 151, 515, 436}, Case{250, 153, 515, 436}, Case{251, 150, 514, 437}, Case{253, 150, 514, 437}}) {
        // Centring halves the free space: (1280 - 250) / 2 = 515 and (1024 - 151) / 2 = 436.5,
        // taken as 436; 253 wide gives 1027 / 2 = 513.5, taken as 514.
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        form.SetClientSize(c.width, c.height);
        // With no border the outer size equals the client size set.
        EXPECT_EQ(form.Width(), c.width);
        EXPECT_EQ(form.Height(), c.height);
        form.CenterOnScreen();
        EXPECT_EQ(form.Left(), c.left);
        EXPECT_EQ(form.Top(), c.top);
    }
    form.SetClientSize(250, 151);
    // Changing to a single border keeps the client width, so the caption and frame are added
    // outside it.
    form.SetBorderStyle(winkit::BorderStyle::Single);
    EXPECT_EQ(form.ClientWidth(), 250);
    EXPECT_TRUE(GetWindowLongA(form.Handle(), GWL_STYLE) & WS_CAPTION);
}

// AutoSize fits the client area to the visible children only: the hidden side panel at 544 is not
// counted. Once it alone shows, the form becomes 250 x 399, not 544 + 250 wide, because the
// content is moved to the left edge.
TEST(Form, AutoSizeFollowsTheVisibleContent) {
    winkit::Application app;
    winkit::Form form;
    form.SetBorderStyle(winkit::BorderStyle::None);
    winkit::Panel splash(form, 0, 0, 479, 316);
    winkit::Panel side(form, 544, 0, 250, 399);
    side.Hide();
    form.SetAutoSize(true);
    EXPECT_EQ(form.ClientWidth(), 479);
    EXPECT_EQ(form.ClientHeight(), 316);
    splash.Hide();
    side.Show();
    EXPECT_EQ(form.ClientWidth(), 250);
    EXPECT_EQ(form.ClientHeight(), 399);
    EXPECT_EQ(side.Left(), 0);
}

// Aligned children share the client area in turn: the top panel takes 26 of the full 250 width and
// the status bar the bottom 17 rows. The left gauge fills the 200 - 26 - 17 = 157 rows between
// them, and the client-aligned list takes the 232 columns right of the gauge.
TEST(Controls, AlignedChildrenShareTheParent) {
    winkit::Application app;
    winkit::Form form;
    form.SetBorderStyle(winkit::BorderStyle::None);
    form.SetClientSize(250, 200);
    winkit::Panel title(form, 0, 0, 10, 26);
    title.SetAlign(winkit::Align::Top);
    winkit::StatusBar status(form, 17);
    winkit::Gauge gauge(form, 0, 0, 18, 10, true);
    gauge.SetAlign(winkit::Align::Left);
    winkit::ListView list(form, 0, 0, 10, 10);
    list.SetAlign(winkit::Align::Client);
    EXPECT_EQ(title.Width(), 250);
    EXPECT_EQ(status.Top(), 200 - 17);
    EXPECT_EQ(gauge.Top(), 26);
    EXPECT_EQ(gauge.Height(), 200 - 26 - 17);
    EXPECT_EQ(list.Left(), 18);
    EXPECT_EQ(list.Width(), 250 - 18);
    // Right alignment with width 100 puts the list at 250 - 100 = 150, once Realign lays the
    // children out again.
    list.SetAlign(winkit::Align::Right);
    list.SetWidth(100);
    form.Realign();
    EXPECT_EQ(list.Left(), 150);
}

TEST(Controls, CheckBoxStateChangesRunItsClickAndSpinEditClamps) {
    winkit::Application app;
    winkit::Form form;
    winkit::CheckBox check(form, 0, 0, 100, 17, "enable Autorestart");
    int clicks = 0;
    check.OnClick = [&] { ++clicks; };
    // OnClick runs only when the checked state changes: true changes it, the second true does not,
    // false does, so 2 clicks.
    check.SetChecked(true);
    check.SetChecked(true);
    check.SetChecked(false);
    EXPECT_EQ(clicks, 2);

    // The arguments after the rectangle are the range 1 to 1440 and the starting value 20;
    // SetValue clamps to the range.
    winkit::SpinEdit spin(form, 0, 30, 60, 22, 1, 1440, 20);
    EXPECT_EQ(spin.Value(), 20);
    spin.SetValue(0);
    EXPECT_EQ(spin.Value(), 1);
    spin.SetValue(5000);
    EXPECT_EQ(spin.Value(), 1440);
    spin.SetText("abc");
    EXPECT_EQ(spin.Value(), 1);  // no integer: the lower end
    // The arrows move by one within the range.
    spin.SetValue(1440);
    // A hand-built arrow notification goes to the form, which passes it to the editor whose
    // arrows' handle is in hwndFrom. At 1440, +1 stays clamped; -1 then shows 1439 in the text.
    NMUPDOWN nm = {};
    nm.hdr.hwndFrom = spin.ArrowsHandle();
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = 1;
    SendMessageA(form.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(spin.Value(), 1440);
    nm.iDelta = -1;
    SendMessageA(form.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(spin.Text(), "1439");
}

// A parent window that goes before the editor's object takes the arrows with it: the object lets go of their
// handle, which the system may give to another window, so nothing reaches the editor through it and its
// destructor destroys nothing by it.
TEST(Controls, SpinEditLetsGoOfArrowsThatWentWithTheirParent) {
    // Destroying the panel destroys its child windows, the arrows among them, while the editor
    // object lives on until reset.
    winkit::Application app;
    winkit::Form form;
    winkit::Panel panel(form, 0, 0, 200, 100);
    auto spin = std::make_unique<winkit::SpinEdit>(panel, 0, 0, 60, 22, 1, 1440, 20);
    const HWND arrows = spin->ArrowsHandle();
    ASSERT_TRUE(IsWindow(arrows));
    ASSERT_EQ(spin.get(), winkit::Control::FromHandle(arrows));

    DestroyWindow(panel.Handle());
    ASSERT_FALSE(IsWindow(arrows));
    EXPECT_EQ(nullptr, winkit::Control::FromHandle(arrows)) << "the arrows' window is still taken for the editor";
    EXPECT_EQ(nullptr, spin->ArrowsHandle()) << "the editor still holds the arrows' handle";
    // The destructor then runs with no arrows' handle, and the form outlives it.
    spin.reset();
    EXPECT_TRUE(IsWindow(form.Handle()));
}

TEST(Controls, ListViewRowsAndSubItems) {
    winkit::Application app;
    winkit::Form form;
    winkit::ListView list(form, 0, 0, 300, 200);
    // A width of -1 makes a column fit its contents, as the auto-width tests below check.
    list.AddColumn("Caption", 110);
    list.AddColumn("path", -1);
    int row = list.AddItem("Login");
    list.AddSubItem(row, "login\\");
    // Inserting at 0 moves Login to row 1; the new row has no sub-items, so SubItem(0, 0) throws
    // an Error naming index 0.
    list.InsertItem(0, "first");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ItemCaption(1), "Login");
    EXPECT_EQ(list.SubItem(1, 0), "login\\");
    EXPECT_EQ(list.SubItemCount(0), 0);
    try {
        list.SubItem(0, 0);
        FAIL();
    } catch (const corekit::Error& e) {
        EXPECT_EQ(std::string(e.what()), "List index out of bounds (0)");
    }
    std::vector<std::pair<int, bool>> changes;
    list.OnSelectItem = [&](int i, bool on) { changes.emplace_back(i, on); };
    // Moving the selection from row 1 to row 0 reports 1 on, 1 off, 0 on, in that order; ASSERT_GE
    // lets further reports follow.
    list.Select(1);
    list.Select(0);
    EXPECT_EQ(list.Selected(), 0);
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[0], std::make_pair(1, true));
    EXPECT_EQ(changes[1], std::make_pair(1, false));
    EXPECT_EQ(changes[2], std::make_pair(0, true));
    // windriver counts the caption as column 0, so column 1 is sub-item 0.
    EXPECT_EQ(windriver::ListViewText(list.Handle(), 1, 1), "login\\");
    list.DeleteItem(0);
    EXPECT_EQ(list.ItemCaption(0), "Login");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace

namespace {

// The tab order is the list given to SetTabOrder, not the order of creation. Hidden and disabled
// controls are skipped and the order wraps: first goes to second, second wraps to third, and third
// skips hidden to reach first. Backwards, third wraps to second. With second disabled, first goes
// to third.
TEST(Controls, TabMovesTheFocusInTheGivenKeyboardOrder) {
    winkit::Application app;
    winkit::Form form;
    winkit::Edit first(form, 0, 0, 80, 21);
    winkit::Edit second(form, 0, 30, 80, 21);
    winkit::Edit third(form, 0, 60, 80, 21);
    winkit::Edit hidden(form, 0, 90, 80, 21);
    hidden.Hide();
    form.SetTabOrder({&third, &hidden, &first, &second});
    form.Show();
    // The order skips hidden controls and wraps around, both ways.
    EXPECT_EQ(form.NextInTabOrder(first.Handle(), false), &second);
    EXPECT_EQ(form.NextInTabOrder(second.Handle(), false), &third);
    EXPECT_EQ(form.NextInTabOrder(third.Handle(), false), &first);
    EXPECT_EQ(form.NextInTabOrder(third.Handle(), true), &second);
    second.SetEnabled(false);
    EXPECT_EQ(form.NextInTabOrder(first.Handle(), false), &third);
    // The Tab key of a control of a form is taken by the layer's loops; other keys are not.
    MSG tab = {first.Handle(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    MSG letter = {first.Handle(), WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    EXPECT_TRUE(winkit::PreTranslate(tab));
    EXPECT_FALSE(winkit::PreTranslate(letter));
}

}  // namespace

namespace {

// Hints share one tooltip window owned by the form, with one tool per hinted control. Each tool is
// looked up by the form's handle and the control's handle as its id.
TEST(Controls, HintsShowAsTooltipsOfTheirControl) {
    winkit::Application app;
    winkit::Form form;
    winkit::Button free(form, 151, 1, 23, 22, "");
    winkit::Button all(form, 174, 1, 23, 22, "");
    free.SetHint("Free memory !.");
    all.SetHint("Show all");
    HWND tip = nullptr;
    for (HWND h : windriver::TopWindows(GetCurrentProcessId()))
        if (windriver::ClassName(h) == "tooltips_class32" && GetWindow(h, GW_OWNER) == form.Handle()) tip = h;
    ASSERT_NE(tip, nullptr);
    ASSERT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    char text[80] = {0};
    TTTOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = form.Handle();
    ti.uId = reinterpret_cast<UINT_PTR>(free.Handle());
    ti.lpszText = text;
    // wParam gives the buffer's size in characters.
    SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(text, "Free memory !.");
}

}  // namespace

namespace {

// What the user sees of a window of this process: the pixel on screen at a point of its client area.
COLORREF ScreenPixel(HWND window, int x, int y) {
    // This reads the screen, not the window's own drawing, so any window on top of the form
    // changes the result; the colour test makes its form topmost for that reason.
    POINT p = {x, y};
    ClientToScreen(window, &p);
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return c;
}

// The label is cut so that it ends where the field starts, at 72 - 8 = 64 pixels. That happens
// only when the field's top is above the label's bottom, the test of sameLine. With no field, or
// one below the label's rows, it keeps its text's full width.
TEST(Controls, ALabelTooWideForItsPlaceIsCutAtTheFieldBesideIt) {
    winkit::Application app;
    winkit::Form form;
    winkit::Font wide;
    wide.height = -20;
    form.SetFont(wide);
    struct Case {
        int fieldLeft;  // where the field on the label's line starts (0: no field there)
        int fieldTop;
    };
    // The label starts at 8,7 in each case; its text needs far more than 64 pixels.
    for (Case c : {Case{72, 7}, Case{72, 0}, Case{0, 0}, Case{72, 40}}) {
        SCOPED_TRACE("field at " + std::to_string(c.fieldLeft) + "," + std::to_string(c.fieldTop));
        // Panel, label and field live for one case only, so each case starts with no field beside
        // the label.
        winkit::Panel panel(form, 0, 0, 300, 80);
        winkit::Label label(panel, 8, 7, "Start With ip: and a long tail");
        // The width is read before the field exists, so it is the text's own width.
        int textWidth = label.Width();
        std::unique_ptr<winkit::Edit> field;
        if (c.fieldLeft) field = std::make_unique<winkit::Edit>(panel, c.fieldLeft, c.fieldTop, 100, 21);
        bool sameLine = c.fieldLeft && c.fieldTop < 7 + label.Height();
        EXPECT_EQ(label.Width(), sameLine ? c.fieldLeft - 8 : textWidth);
        EXPECT_GT(textWidth, 64);
    }
}

// SetText fits the label again: the long text is cut at the value label at 72, giving 64, and the
// short one gets back its first width.
TEST(Controls, ALabelFitsItsTextAgainWhenTheTextChanges) {
    winkit::Application app;
    winkit::Form form;
    winkit::Label label(form, 8, 7, "In :");
    winkit::Label value(form, 72, 7, "");
    int shortWidth = label.Width();
    label.SetText("a caption far too long for its place");
    EXPECT_EQ(label.Width(), 72 - 8);
    label.SetText("In :");
    EXPECT_EQ(label.Width(), shortWidth);
}

TEST(Controls, ASpeedButtonClickLeavesTheFocusWhereItWasAndIsNotInTheTabOrder) {
    winkit::Application app;
    winkit::Form form;
    winkit::Edit field(form, 0, 0, 80, 21);
    winkit::SpeedButton save(form, 100, 0, 23, 22, "S");
    winkit::Button ok(form, 130, 0, 75, 25, "OK");
    int clicks = 0;
    save.OnClick = [&] { ++clicks; };
    form.Show();
    field.SetFocus();
    // The click is awaited, since it may reach OnClick only through the message loop.
    SendMessageA(save.Handle(), BM_CLICK, 0, 0);
    windriver::WaitUntil([&] { return clicks > 0; }, 15000);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GetFocus(), field.Handle());
    // The speed button is left out of the tab order: from field it goes to ok and wraps back to
    // field.
    EXPECT_EQ(form.NextInTabOrder(field.Handle(), false), &ok);
    EXPECT_EQ(form.NextInTabOrder(ok.Handle(), false), &field);
    // A press that leaves the button before the release is no click.
    SendMessageA(save.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The release at x = 200 is outside the 23-pixel-wide button, so no click follows.
    SendMessageA(save.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
    SendMessageA(save.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
    // The focus is looked at before the loop runs: there, another program's window may take the activation.
    EXPECT_EQ(GetFocus(), field.Handle());
    // Posted messages are handled before counting, so a click that was only posted would have been
    // counted.
    ASSERT_TRUE(windriver::HandlePostedMessages());
    EXPECT_EQ(clicks, 1);
    // A disabled button takes no click.
    save.SetEnabled(false);
    SendMessageA(save.Handle(), BM_CLICK, 0, 0);
    ASSERT_TRUE(windriver::HandlePostedMessages());
    EXPECT_EQ(clicks, 1);
}

TEST(Controls, AMainMenuIsDrawnWithItsItemsAndKeepsTheClientSize) {
    winkit::Application app;
    winkit::Form form;
    form.SetBorderStyle(winkit::BorderStyle::Single);
    winkit::MainMenu menu(form);
    // The client size is set before the menu gets its item and the form shows; it is still 489 x
    // 327 with the bar drawn, so the bar is added outside the client area.
    form.SetClientSize(489, 327);
    menu.Add("About");
    form.Show();
    ASSERT_TRUE(windriver::HandlePostedMessages());
    MENUBARINFO bar = {};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetMenuBarInfo(form.Handle(), OBJID_MENU, 0, &bar));
    EXPECT_GT(bar.rcBar.bottom - bar.rcBar.top, 10);
    EXPECT_EQ(form.ClientWidth(), 489);
    EXPECT_EQ(form.ClientHeight(), 327);
}

TEST(Controls, GaugeAndStatusBarShowTheColoursTheProgramSets) {
    winkit::Application app;
    winkit::Form form;
    form.SetBorderStyle(winkit::BorderStyle::None);
    form.SetClientSize(100, 120);
    winkit::Gauge gauge(form, 10, 0, 18, 100, true);
    // COLORREF integers hold the red byte lowest: 15916757 is 0xF2DED5, i.e. blue 242, green 222,
    // red 213.
    gauge.SetColor(15916757);     // 213, 222, 242
    gauge.SetBarColor(15443322);  // 122, 165, 235
    // The gauge is vertical, 18 wide at x = 10, so x = 19 lies inside it. At 50 the lower half
    // from y = 50 is filled, so y = 90 shows the bar colour and y = 10 the empty colour. The
    // 17-pixel status bar covers rows 103 to 119, and y = 112 falls inside it.
    gauge.SetProgress(50);
    winkit::StatusBar status(form, 17);
    status.SetColor(14015715);  // 227, 220, 213
    status.SetSimpleText("");
    form.Show();
    // Topmost keeps other windows from covering the pixels that are read.
    SetWindowPos(form.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const COLORREF filled = RGB(122, 165, 235), empty = RGB(213, 222, 242), face = RGB(227, 220, 213);
    // The screen shows the drawing a little after it was made: wait until it shows all of it, then look.
    windriver::WaitUntil(
        [&] {
            // Each poll asks for any pending paint at once rather than waiting for the loop to
            // send it.
            UpdateWindow(form.Handle());
            return ScreenPixel(form.Handle(), 19, 90) == filled && ScreenPixel(form.Handle(), 19, 10) == empty &&
                   ScreenPixel(form.Handle(), 60, 112) == face;
        },
        30000);
    EXPECT_EQ(ScreenPixel(form.Handle(), 19, 90), filled);  // the filled lower half
    EXPECT_EQ(ScreenPixel(form.Handle(), 19, 10), empty);   // the empty upper half
    EXPECT_EQ(ScreenPixel(form.Handle(), 60, 112), face);
}

TEST(Controls, AnAutoWidthColumnFitsTheLongestTextOnceTheLoopRuns) {
    winkit::Application app;
    winkit::Form form;
    winkit::ListView list(form, 0, 0, 400, 200);
    list.AddColumn("Caption", -1);
    list.AddColumn("State", 80);
    // The one long caption sits at row 30 among short ones; the width is read only after the
    // posted messages have run.
    for (int i = 0; i < 50; ++i) list.AddItem(i == 30 ? "a considerably longer caption than the others" : "row");
    ASSERT_TRUE(windriver::HandlePostedMessages());
    int width = static_cast<int>(SendMessageA(list.Handle(), LVM_GETCOLUMNWIDTH, 0, 0));
    int needed =
        static_cast<int>(SendMessageA(list.Handle(), LVM_GETSTRINGWIDTHA, 0,
                                      reinterpret_cast<LPARAM>("a considerably longer caption than the others")));
    EXPECT_GE(width, needed);
    // A column given a width keeps it; only the -1 column is fitted.
    EXPECT_EQ(SendMessageA(list.Handle(), LVM_GETCOLUMNWIDTH, 1, 0), 80);
}

TEST(Controls, AnAutoWidthColumnWithShortTextsShowsItsWholeCaption) {
    winkit::Application app;
    winkit::Form form;
    winkit::ListView list(form, 0, 0, 400, 200);
    list.AddColumn("Caption", 110);
    list.AddColumn("path", -1);
    list.AddColumn("ExeName", 110);
    int row = list.AddItem("alpha");
    list.AddSubItem(row, "a\\");
    ASSERT_TRUE(windriver::HandlePostedMessages());
    // The header draws a caption with a margin of three edges on either side; less than that cuts it to "p...".
    int caption =
        static_cast<int>(SendMessageA(list.Handle(), LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("path")));
    // The auto-width column holding only short texts is still at least as wide as its header
    // caption plus the six edges of margin.
    EXPECT_GE(SendMessageA(list.Handle(), LVM_GETCOLUMNWIDTH, 1, 0), caption + 6 * GetSystemMetrics(SM_CXEDGE));
}

}  // namespace
