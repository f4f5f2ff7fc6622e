// The FTP and HTTP test servers, fetched from through WinINet as the update library does.
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include "files.h"
#include "tempdir.h"
#include "testserver.h"

TEST(Harness, FtpServerServesAFile) {
  testkit::TempDir root;
  testkit::WriteFile(root / "hello.txt", "hello over ftp\r\n");
  // The server serves root and accepts user "kit" with password "secret", the same pair the
  // connection below logs in with.
  testkit::TestServer ftp(testkit::TestServer::Ftp, root.path(), "kit", "secret");
  HINTERNET net = InternetOpenA("probe", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  ASSERT_NE(nullptr, net);
  HINTERNET conn = InternetConnectA(net, "127.0.0.1", static_cast<INTERNET_PORT>(ftp.port()), "kit", "secret",
                                    INTERNET_SERVICE_FTP, 0, 0);
  ASSERT_NE(nullptr, conn) << GetLastError();
  testkit::TempDir local;
  // FALSE lets the download overwrite an existing file; binary transfer keeps the CRLF bytes
  // unchanged, which the comparison checks.
  ASSERT_TRUE(FtpGetFileA(conn, "hello.txt", (local / "got.txt").c_str(), FALSE, 0, FTP_TRANSFER_TYPE_BINARY, 0))
      << GetLastError();
  EXPECT_EQ("hello over ftp\r\n", testkit::ReadFile(local / "got.txt"));
  // The server's list of served names must hold only hello.txt.
  EXPECT_EQ(std::vector<std::string>{"hello.txt"}, ftp.served());
  InternetCloseHandle(conn);
  InternetCloseHandle(net);
}

TEST(Harness, HttpServerServesAFile) {
  testkit::TempDir root;
  testkit::WriteFile(root / "hello.txt", "hello over http");
  testkit::TestServer http(testkit::TestServer::Http, root.path());
  HINTERNET net = InternetOpenA("probe", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET conn = InternetConnectA(net, "127.0.0.1", static_cast<INTERNET_PORT>(http.port()), nullptr, nullptr,
                                    INTERNET_SERVICE_HTTP, 0, 0);
  // INTERNET_FLAG_RELOAD makes WinINet fetch from the server and not from its cache, so the
  // request reaches the server's record.
  HINTERNET req = HttpOpenRequestA(conn, "GET", "/hello.txt", nullptr, nullptr, nullptr, INTERNET_FLAG_RELOAD, 0);
  ASSERT_TRUE(HttpSendRequestA(req, nullptr, 0, nullptr, 0)) << GetLastError();
  char buf[64] = {};
  DWORD got = 0;
  // One byte is held back so buf stays terminated. The 15-byte text fits in one read, and the
  // comparison uses got, not the terminator.
  InternetReadFile(req, buf, sizeof buf - 1, &got);
  EXPECT_EQ("hello over http", std::string(buf, got));
  EXPECT_EQ(std::vector<std::string>{"hello.txt"}, http.served());
  InternetCloseHandle(req);
  InternetCloseHandle(conn);
  InternetCloseHandle(net);
}
