// Pieces of the main window that an outside test cannot reach: the fall-back when the countdown's START
// fails, and Close taken out of a system menu (Wine gives no system menu of another process's window).
#include <windows.h>

#include <gtest/gtest.h>

#include "configform.h"
#include "launchlog.h"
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

TEST(LauncherWindow, FailedAutostartFallsBackToManualStart) {
  winkit::Application app;
  TForm1 form;
  Form1 = &form;
  TForm3 config(form);
  Form3 = &config;
  form.Tag = 1;
  form.Panel1.Show();
  ASSERT_TRUE(form.Panel3.Visible());
  ASSERT_FALSE(form.Panel2.Visible());

  // The log cannot be written while another writer holds it: START stops at its first line.
  HANDLE holder = CreateFileA(LogPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  EXPECT_THROW(form.autostart(), LogWriteError);
  CloseHandle(holder);

  EXPECT_FALSE(form.Panel3.Visible());
  EXPECT_TRUE(form.Panel2.Visible());
  EXPECT_EQ(25, form.Panel2.Top());
  EXPECT_TRUE(form.Button1.Visible());
  EXPECT_TRUE(form.SpeedButton3.Visible());
  EXPECT_FALSE(form.Timer3.Enabled());

  // START from the manual panel then works as usual: with no rows the cycle ends at once.
  form.config.rows.clear();
  form.Button1Click();
  EXPECT_FALSE(form.Panel2.Visible());
  EXPECT_TRUE(form.listbox1.Visible());
  EXPECT_EQ(1, form.startstep);
  Form1 = nullptr;
  Form3 = nullptr;
}
