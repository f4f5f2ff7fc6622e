// Where labels stand and how wide they are among many siblings, which control owns which window, and a list
// filled many rows at a time.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "windriver.h"
#include "winkit.h"

namespace {

// Whether the screen shows dark pixels (text) in the rectangle of the window's client area.
bool TextDrawnIn(HWND window, RECT r) {
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    HDC screen = GetDC(nullptr);
    bool drawn = false;
    for (int y = r.top; y < r.bottom && !drawn; ++y)
        for (int x = r.left; x < r.right && !drawn; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            drawn = GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
    ReleaseDC(nullptr, screen);
    return drawn;
}

// Wider than any room these tests give it.
const char* const kLongCaption = "a caption far too long for the place it stands in";

TEST(LabelFit, ALabelStopsAtTheFirstSiblingThatStartsToItsRightOnItsLine) {
    winkit::Application app;
    winkit::Form form;
    struct Case {
        const char* what;
        RECT sibling;  // left, top, right, bottom
        bool backdrop;
        int width;  // of the label at 8,7; -1: its text's width
    } cases[] = {
        {"a field on its line", {72, 7, 172, 28}, false, 64},
        {"a field that reaches into its line from above", {72, 0, 172, 10}, false, 64},
        {"a field below its line", {72, 40, 172, 61}, false, -1},
        {"a field to its left", {0, 7, 6, 28}, false, -1},
        {"a panel on its line", {72, 7, 172, 28}, true, -1},
    };
    for (const Case& c : cases) {
        winkit::Panel panel(form, 0, 0, 300, 80);
        winkit::Label label(panel, 8, 7, kLongCaption);
        const int textWidth = label.Width();
        std::unique_ptr<winkit::Control> sibling;
        const int w = c.sibling.right - c.sibling.left, h = c.sibling.bottom - c.sibling.top;
        if (c.backdrop)
            sibling = std::make_unique<winkit::Panel>(panel, c.sibling.left, c.sibling.top, w, h);
        else
            sibling = std::make_unique<winkit::Edit>(panel, c.sibling.left, c.sibling.top, w, h);
        EXPECT_EQ(label.Width(), c.width < 0 ? textWidth : c.width) << c.what;
        EXPECT_GT(textWidth, 64) << c.what;
    }
}

TEST(LabelFit, ALabelFollowsASiblingMovedOntoOrOffItsLineAndKeepsItsPlaceAmongEighty) {
    winkit::Application app;
    winkit::Form form;
    winkit::Panel panel(form, 0, 0, 400, 2000);
    std::vector<std::unique_ptr<winkit::Label>> labels;
    std::vector<std::unique_ptr<winkit::Edit>> fields;
    for (int i = 0; i < 80; ++i) {
        labels.push_back(std::make_unique<winkit::Label>(panel, 8, 8 + 24 * i, kLongCaption));
        fields.push_back(std::make_unique<winkit::Edit>(panel, 100 + i % 3, 5 + 24 * i, 121, 21));
    }
    for (int i = 0; i < 80; ++i) EXPECT_EQ(labels[i]->Width(), 92 + i % 3) << "label " << i;

    // Moved by the layer: the labels of both lines follow at once.
    fields[10]->SetBounds(200, 5 + 24 * 11, 121, 21);
    EXPECT_GT(labels[10]->Width(), 200) << "the field left its line";
    EXPECT_EQ(labels[11]->Width(), 92 + 11 % 3) << "the nearer field still stops it";
    fields[10]->SetBounds(50, 5 + 24 * 11, 121, 21);
    EXPECT_EQ(labels[11]->Width(), 42);
    // Moved behind the layer's back: the label's next text is fitted to where the field stands now.
    SetWindowPos(fields[20]->Handle(), nullptr, 150, 5 + 24 * 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    labels[20]->SetText(std::string(kLongCaption) + " still");
    EXPECT_EQ(labels[20]->Width(), 142);
    // A short text takes its own width whatever stands beside it.
    labels[30]->SetText("In :");
    EXPECT_LT(labels[30]->Width(), 92);
    EXPECT_GT(labels[30]->Width(), 0);
}

TEST(Owners, EveryWindowOfTheLayerNamesItsControlUntilItGoes) {
    winkit::Application app;
    winkit::Form form;
    EXPECT_EQ(winkit::Control::FromHandle(form.Handle()), &form);
    HWND panelWindow = nullptr, arrows = nullptr, label = nullptr;
    {
        winkit::Panel panel(form, 0, 0, 200, 100);
        winkit::Label caption(panel, 8, 8, "Each");
        winkit::SpinEdit spin(panel, 40, 8, 57, 22, 1, 1440, 20);
        panelWindow = panel.Handle();
        label = caption.Handle();
        arrows = spin.ArrowsHandle();
        EXPECT_EQ(winkit::Control::FromHandle(panelWindow), &panel);
        EXPECT_EQ(winkit::Control::FromHandle(label), &caption);
        EXPECT_EQ(winkit::Control::FromHandle(arrows), &spin);
        // A click on the arrows reaches the spin editor through its parent.
        SendMessageA(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 2));
        SendMessageA(arrows, WM_LBUTTONUP, 0, MAKELPARAM(8, 2));
        EXPECT_EQ(spin.Value(), 21);
        EXPECT_EQ(winkit::Control::FromHandle(GetDesktopWindow()), nullptr);
    }
    for (HWND gone : {panelWindow, arrows, label}) EXPECT_EQ(winkit::Control::FromHandle(gone), nullptr);
}

TEST(ListViewUpdate, RowsAddedInOneGoShowWhenTheUpdateEndsAndAHiddenListStaysHidden) {
    winkit::Application app;
    winkit::Form form;
    form.SetClientSize(400, 300);
    winkit::ListView shown(form, 0, 0, 400, 150), hidden(form, 0, 150, 400, 150);
    hidden.SetVisible(false);
    form.Show();
    for (winkit::ListView* list : {&shown, &hidden}) {
        list->AddColumn("Caption", 100);
        list->AddColumn("State", 80);
        list->AddColumn("Handle", 60);
        list->BeginUpdate();
        list->BeginUpdate();
        list->Clear();
        for (int i = 0; i < 200; ++i) list->InsertItem(i, "row " + std::to_string(i), {"OFF", std::to_string(i)});
        list->EndUpdate();
        list->InsertItem(0, "first", {"ready"});
        list->EndUpdate();
    }
    EXPECT_TRUE(shown.Visible());
    EXPECT_FALSE(hidden.Visible());
    EXPECT_FALSE(IsWindowVisible(hidden.Handle()));
    for (winkit::ListView* list : {&shown, &hidden}) {
        ASSERT_EQ(list->Count(), 201);
        EXPECT_EQ(list->SubItemCount(0), 1);
        EXPECT_EQ(list->SubItemCount(200), 2);
        EXPECT_EQ(windriver::ListViewText(list->Handle(), 0, 1), "ready");
        EXPECT_EQ(windriver::ListViewText(list->Handle(), 200, 2), "199");
    }
    // A whole row at once takes its place like any other, and the list draws again.
    shown.InsertItem(1, "second", {"a", "b"});
    EXPECT_EQ(shown.ItemCaption(1), "second");
    EXPECT_EQ(shown.SubItem(1, 1), "b");
    SetWindowPos(form.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(form.Handle());
    RECT item = {LVIR_LABEL, 0, 0, 0};
    ASSERT_TRUE(SendMessageA(shown.Handle(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_TRUE(windriver::WaitUntil([&] { return TextDrawnIn(shown.Handle(), item); }, 20000))
        << "no text drawn in the list after the update";
}

// A fill of many entries lets its caller in while the list is still filling, and ends with every entry in the
// list's own order.
TEST(ComboFill, ALongFillLetsItsCallerInAndEndsWithEveryEntryInOrder) {
    winkit::Application app;
    winkit::Form form;
    winkit::ComboBox combo(form, 0, 0, 150, true);
    const int entries = 50000;
    std::vector<std::string> items;
    for (int i = 0; i < entries; ++i) items.push_back("Name" + std::to_string((i * 7919) % entries));
    std::vector<int> countsSeen;
    combo.SetItems(items, [&] { countsSeen.push_back(combo.Count()); });
    ASSERT_FALSE(countsSeen.empty()) << "the fill never let its caller in";
    EXPECT_LT(0, countsSeen.front());
    EXPECT_GT(entries, countsSeen.back());
    ASSERT_EQ(entries, combo.Count());
    for (int i = 1; i < entries; ++i) {
        const std::string before = combo.Item(i - 1), after = combo.Item(i);
        ASSERT_EQ(CSTR_LESS_THAN,
                  CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, before.c_str(), -1, after.c_str(), -1))
            << before << " before " << after;
    }
}

}  // namespace
