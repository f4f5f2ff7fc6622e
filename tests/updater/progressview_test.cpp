// What each update event shows in the progress window, as the user reads it (code page 949 texts).
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <string>

#include "progresspacing.h"
#include "progressview.h"

namespace {

// The Korean texts are code page 949 bytes; compare them as UTF-8.
std::string Utf8(const std::string& cp949) {
  // Each conversion is called twice: once with no buffer to learn the length, then to fill a
  // string of that size. The exact byte count is passed instead of -1, so no terminating null is
  // counted and the result holds no trailing '\0' to break EXPECT_EQ against the u8 literals.
  int n = MultiByteToWideChar(949, 0, cp949.c_str(), static_cast<int>(cp949.size()), nullptr, 0);
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(949, 0, cp949.c_str(), static_cast<int>(cp949.size()), &wide[0], n);
  int m = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), n, nullptr, 0, nullptr, nullptr);
  std::string out(m, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), n, &out[0], m, nullptr, nullptr);
  return out;
}

// The memset leaves every field not set here at zero, e.g. UpdateVersion. strncpy copies at most
// sizeof szFileName - 1 bytes, so the last byte stays zero and the name is always terminated;
// longer names are cut here, before DescribeUpdateEvent sees them.
UPDATING_FILEINFO_STRUCT Record(const char* name, DWORD size, DWORD received, DWORD error = 0) {
  UPDATING_FILEINFO_STRUCT info;
  memset(&info, 0, sizeof info);
  strncpy(info.szFileName, name, sizeof info.szFileName - 1);
  info.dwFileSize = size;
  info.dwReceivedSize = received;
  info.dwErrorCode = error;
  return info;
}

// Events 0 to 4 and 8 to 10 each add one status line. Only event 4 shows the error code (12003)
// and only event 8 shows the file's name and size. Of these, only 9 ends the window and only 10
// opens the retry window.
TEST(ProgressView, StatusLinesOfEachEvent) {
  // One record serves every event; each event reads only the fields its line needs.
  UPDATING_FILEINFO_STRUCT info = Record("app.dat", 10000, 10000, 12003);
  struct Case {
    int event;
    const char* line;
  } cases[] = {
      {0, u8"접속 중입니다."},
      {1, u8"연결 성공입니다."},
      {2, u8"연결 실패입니다."},
      {3, u8"연결 종료 입니다."},
      {4, u8"에러 발생 : 12003"},
      {8, u8"파일받음 : app.dat (10000 Bytes)"},
      {9, u8"업데이트 작업이 성공적으로 종료했습니다."},
      {10, u8"업데이트에 실패하여 작업이 종료되었습니다."},
  };
  for (const Case& c : cases) {
    ProgressChange change = DescribeUpdateEvent(c.event, info);
    EXPECT_TRUE(change.addsStatusLine) << c.event;
    // statusLine holds code page 949 bytes, so it is converted before it is compared with the u8
    // literal; streaming c.event names the failing event.
    EXPECT_EQ(c.line, Utf8(change.statusLine)) << c.event;
  }
  EXPECT_TRUE(DescribeUpdateEvent(9, info).endsWindow);
  EXPECT_TRUE(DescribeUpdateEvent(10, info).opensRetry);
  EXPECT_FALSE(DescribeUpdateEvent(8, info).endsWindow);
}

TEST(ProgressView, FileLabelsAndBar) {
  // Event 6 starts a file: it sets the name and size labels from the record, with the received
  // count shown as given (0 here).
  ProgressChange begin = DescribeUpdateEvent(6, Record("kv_filelist.dat", 10000, 0));
  EXPECT_EQ(u8"파일이름 : kv_filelist.dat", Utf8(begin.fileNameLabel));
  EXPECT_EQ(u8"파일크기 : 10000 Bytes  (받은크기 : 0 Bytes)", Utf8(begin.sizeLabel));
  EXPECT_FALSE(begin.setsBar) << "a new file leaves the bar where the previous one left it";
  EXPECT_FALSE(begin.addsStatusLine);

  // Event 7 moves the bar by truncated percent: 4096 * 100 / 10000 = 40.96 gives 40, not 41.
  ProgressChange progress = DescribeUpdateEvent(7, Record("x", 10000, 4096));
  EXPECT_EQ(u8"파일크기 : 4096 / 10000 Bytes", Utf8(progress.sizeLabel));
  EXPECT_TRUE(progress.setsBar);
  EXPECT_EQ(40, progress.barPosition);

  // Event 5 reads only UpdateVersion; the zeroed record supplies the rest.
  ProgressChange version;
  UPDATING_FILEINFO_STRUCT info = Record("", 0, 0);
  info.UpdateVersion.byMajor = 1;
  info.UpdateVersion.byMinor = 2;
  info.UpdateVersion.byPatch = 3;
  version = DescribeUpdateEvent(5, info);
  EXPECT_EQ(u8"프로그램 버전 : 1.2.3", Utf8(version.versionLabel)) << "no leading zeros";
}

// DWORDs at or above 2^31 would print negative through a signed format; the expected texts show
// them unsigned. For the bar, 2500000000 / 3000000000 is 83.3 percent, so 83; the product
// 2500000000 * 100 does not fit in 32 bits, so this value also pins down arithmetic that does not
// wrap.
TEST(ProgressView, SizesOfTwoGigabytesAndMoreShowUnsigned) {
  const DWORD size = 3000000000u, received = 2500000000u;
  EXPECT_EQ(u8"파일크기 : 3000000000 Bytes  (받은크기 : 0 Bytes)",
            Utf8(DescribeUpdateEvent(6, Record("big.pak", size, 0)).sizeLabel));
  ProgressChange progress = DescribeUpdateEvent(7, Record("big.pak", size, received));
  EXPECT_EQ(u8"파일크기 : 2500000000 / 3000000000 Bytes", Utf8(progress.sizeLabel));
  EXPECT_EQ(83, progress.barPosition);
  EXPECT_EQ(u8"파일받음 : big.pak (4294967295 Bytes)",
            Utf8(DescribeUpdateEvent(8, Record("big.pak", 0xFFFFFFFFu, 0xFFFFFFFFu)).statusLine));
  // Event 8 also sets the bar, to 100 when received equals size, even at the largest DWORD.
  EXPECT_EQ(100, DescribeUpdateEvent(8, Record("big.pak", 0xFFFFFFFFu, 0xFFFFFFFFu)).barPosition);
}

// ProgressPercent truncates: 99 of 10000 is 0.99 percent and shows 0, 9999 of 10000 shows 99, so
// only a complete file reaches 100.
TEST(ProgressView, BarPercentages) {
  EXPECT_EQ(50, ProgressPercent(50000000, 100000000));
  EXPECT_EQ(0, ProgressPercent(99, 10000));
  EXPECT_EQ(99, ProgressPercent(9999, 10000));
  EXPECT_EQ(100, ProgressPercent(0xFFFFFFFFu, 1)) << "above 100 shows full";
  // A zero-byte file leaves the bar where it was.
  EXPECT_FALSE(DescribeUpdateEvent(7, Record("empty", 0, 0)).setsBar);
  // Event 8 on a zero-byte file still adds its status line but sets no bar, since no percentage
  // exists.
  ProgressChange done = DescribeUpdateEvent(8, Record("empty", 0, 0));
  EXPECT_FALSE(done.setsBar);
  EXPECT_EQ(u8"파일받음 : empty (0 Bytes)", Utf8(done.statusLine));
}

// The expected texts hold all 259 characters, so nothing between Record and the label and status
// texts may cut a name that fits the record.
TEST(ProgressView, LongFileNamesAreNotCut) {
  std::string name(259, 'n');
  ProgressChange change = DescribeUpdateEvent(8, Record(name.c_str(), 1, 1));
  EXPECT_EQ(u8"파일받음 : " + name + " (1 Bytes)", Utf8(change.statusLine));
  EXPECT_EQ(u8"파일이름 : " + name, Utf8(DescribeUpdateEvent(6, Record(name.c_str(), 1, 0)).fileNameLabel));
}

TEST(ProgressView, UnknownEventsChangeNothing) {
  // Event numbers below 0 and above 10 set no flag at all, so the window's caller leaves
  // everything as it was.
  for (int event : {-1, 11, 1000}) {
    ProgressChange change = DescribeUpdateEvent(event, Record("a", 1, 1));
    EXPECT_FALSE(change.addsStatusLine || change.setsBar || change.setsFileNameLabel || change.setsSizeLabel ||
                 change.setsVersionLabel || change.endsWindow || change.opensRetry)
        << event;
  }
}

TEST(ProgressView, OpeningLabels) {
  // ProtocolLabel takes 0 for FTP and 1 for HTTP; ServerLabel puts the address after its prefix
  // unchanged.
  EXPECT_EQ(u8"프로토콜 : FTP", Utf8(ProtocolLabel(0)));
  EXPECT_EQ(u8"프로토콜 : HTTP", Utf8(ProtocolLabel(1)));
  EXPECT_EQ(u8"서버주소 : update.example.net", Utf8(ServerLabel("update.example.net")));
}

}  // namespace

namespace {

// Progress steps reach the window at most every 50 ms; the last one held back is shown before the
// next other event, and only once.
TEST(ProgressPacing, ShowsAStepEvery50MsAndHoldsTheLatestOfTheRest) {
  // Offer(now, received, size) returns whether the step is shown now; a step it refuses is kept,
  // replacing any step kept before.
  ProgressPacer pacer;
  HeldProgress held = {0, 0};
  EXPECT_FALSE(pacer.TakeHeld(&held)) << "nothing held at first";
  // The first offer is shown and starts the 50 ms count at 1000.
  EXPECT_TRUE(pacer.Offer(1000, 4096, 10000)) << "the first step shows";
  // 20 ms and then 49 ms after 1000 are both under 50 and held; the 9000 step replaces the 8192
  // one.
  EXPECT_FALSE(pacer.Offer(1020, 8192, 10000));
  EXPECT_FALSE(pacer.Offer(1049, 9000, 10000));
  // ASSERT stops here if nothing was held, so the reads of held below never look at the values it
  // started with.
  ASSERT_TRUE(pacer.TakeHeld(&held));
  EXPECT_EQ(9000u, held.received) << "the latest held step";
  EXPECT_EQ(10000u, held.size);
  EXPECT_FALSE(pacer.TakeHeld(&held)) << "taken once";
  // 1050 - 1000 = 50: a step exactly 50 ms after the last shown one is shown.
  EXPECT_TRUE(pacer.Offer(1050, 10000, 10000)) << "50 ms after the last shown";
  EXPECT_FALSE(pacer.TakeHeld(&held)) << "a shown step leaves nothing held";

  // The tick count wraps around after 49.7 days.
  EXPECT_TRUE(pacer.Offer(0xFFFFFFF0u, 1, 2));
  // The elapsed time is the unsigned 32-bit difference: 0x10 - 0xFFFFFFF0 wraps to 0x20 = 32 ms,
  // held; 0x22 - 0xFFFFFFF0 = 0x32 = 50 ms, shown.
  EXPECT_FALSE(pacer.Offer(0x00000010u, 2, 2)) << "32 ms later, across the wrap";
  EXPECT_TRUE(pacer.Offer(0x00000022u, 2, 2)) << "50 ms later, across the wrap";
}

}  // namespace
