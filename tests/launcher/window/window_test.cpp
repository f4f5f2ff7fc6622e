// Pieces of the main window that an outside test cannot reach: Close taken out of a system menu (Wine gives
// no system menu of another process's window), and the side panel's size frozen at the end of a cycle.
#include <windows.h>

#include <gtest/gtest.h>

#include "configform.h"
#include "mainform.h"

TEST(LauncherWindow, CloseLeavesTheSystemMenuOfAWindow) {
  HWND w = CreateWindowExA(0, "STATIC", "server", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(w);
  ASSERT_NE(static_cast<UINT>(-1), GetMenuState(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND));
  removeclosemenu(w);
  EXPECT_EQ(static_cast<UINT>(-1), GetMenuState(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND));
  EXPECT_NE(static_cast<UINT>(-1), GetMenuState(GetSystemMenu(w, FALSE), SC_MOVE, MF_BYCOMMAND));
  removeclosemenu(w);  // a second time: nothing left to take, nothing happens
  removeclosemenu(nullptr);
  DestroyWindow(w);
}

TEST(LauncherWindow, ExeNameOfAProcessAsTheSystemListsIt) {
  EXPECT_EQ("launcher_window_test.exe", exenameofpid(GetCurrentProcessId()));
  EXPECT_EQ("", exenameofpid(0xFFFFFFF0u));
}

TEST(LauncherWindow, EndOfTheCycleFreezesTheSidePanelsSize) {
  winkit::Application app;
  TForm1 form;
  Form1 = &form;
  TForm3 config(form);
  Form3 = &config;
  form.Tag = 1;
  form.Panel1.Show();

  // With no rows START ends the cycle at once.
  form.config.rows.clear();
  form.Button1Click();
  ASSERT_EQ(1, form.startstep);
  ASSERT_TRUE(form.listbox1.Visible());

  const int width = form.Panel1.Width(), height = form.Panel1.Height();
  form.Panel1.SetBounds(form.Panel1.Left(), form.Panel1.Top(), width + 120, height + 80);
  EXPECT_EQ(width, form.Panel1.Width());
  EXPECT_EQ(height, form.Panel1.Height());
  // Smaller stays possible.
  form.Panel1.SetBounds(form.Panel1.Left(), form.Panel1.Top(), width - 10, height - 10);
  EXPECT_EQ(width - 10, form.Panel1.Width());
  EXPECT_EQ(height - 10, form.Panel1.Height());
  Form1 = nullptr;
  Form3 = nullptr;
}
