// The harness itself: private-profile files and a real window under the test display.
#include <windows.h>

#include <gtest/gtest.h>

#include "files.h"
#include "tempdir.h"

// The write uses "Main" and "Key" but the read asks for "MAIN" and "key", so getting the value
// back shows that lookup ignores case. The raw file then shows the writer's casing is kept, with
// CRLF line ends.
TEST(Harness, IniFileRoundTripIsCaseInsensitive) {
  testkit::TempDir dir;
  std::string ini = dir / "probe.ini";
  ASSERT_TRUE(WritePrivateProfileStringA("Main", "Key", "value 1", ini.c_str()));
  char buf[64] = {};
  GetPrivateProfileStringA("MAIN", "key", "", buf, sizeof buf, ini.c_str());
  EXPECT_STREQ("value 1", buf);
  EXPECT_EQ("[Main]\r\nKey=value 1\r\n", testkit::ReadFile(ini));
}

TEST(Harness, WindowOpensOnTheDisplay) {
  HWND w = CreateWindowExA(0, "STATIC", "probe window", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, w) << "no window: is DISPLAY set? error " << GetLastError();
  ShowWindow(w, SW_SHOW);
  char text[64] = {};
  GetWindowTextA(w, text, sizeof text);
  EXPECT_STREQ("probe window", text);
  EXPECT_TRUE(IsWindowVisible(w));
  // Destroyed here so the window does not outlive the case.
  DestroyWindow(w);
}
