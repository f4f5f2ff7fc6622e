// One 200 MB download, timed: through pallix's DownloadFile (events and all) or through a bare
// WinINet read loop with 64 KB reads, the most the platform hands over per call, opened with no flags
// (as a plain client would). Afterwards the system's internet cache is rid of whatever the download
// put there under the server's address; the bytes it held are reported.
//   pallix_download_bench <pallix|bare> <ftp|http> <port> <remote name> <local folder>
#include <windows.h>
#include <wininet.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "pallix.h"

namespace {

DWORD g_progressEvents = 0;
DWORD g_largestChunk = 0;
DWORD g_lastReceived = 0;

void CountEvents(int event, void*, UPDATING_FILEINFO_STRUCT& info) {
  if (event == UPDATE_EVENT_FILE_BEGIN) g_lastReceived = 0;
  if (event != UPDATE_EVENT_FILE_PROGRESS) return;
  ++g_progressEvents;
  DWORD chunk = info.dwReceivedSize - g_lastReceived;
  if (chunk > g_largestChunk) g_largestChunk = chunk;
  g_lastReceived = info.dwReceivedSize;
}

// Events go to the counter as they would go to an updater's window.
template <class Module>
class Listening : public Module {
 public:
  void listen() { this->m_pfnCallback = &CountEvents; }
};

std::vector<char> Writable(const std::string& text) {
  std::vector<char> out(text.begin(), text.end());
  out.push_back('\0');
  return out;
}

bool ViaPallix(bool ftp, WORD port, const std::string& remote, const std::string& localDir) {
  std::unique_ptr<CKVUpdateModule> module;
  if (ftp) {
    auto m = std::make_unique<Listening<CKVFtpUpdateModule>>();
    m->listen();
    module = std::move(m);
  } else {
    auto m = std::make_unique<Listening<CKVHttpUpdateModule>>();
    m->listen();
    module = std::move(m);
  }
  auto host = Writable("127.0.0.1"), user = Writable("kit"), password = Writable("kit");
  auto path = Writable(remote), dir = Writable(localDir);
  if (!module->Connect(host.data(), port, user.data(), password.data())) return false;
  bool ok = module->DownloadFile(path.data(), dir.data()) != 0;
  if (!ok) fprintf(stderr, "download failed: %s\n", module->GetLastErrorMsg());
  module->Disconnect();
  return ok;
}

bool Bare(bool ftp, WORD port, const std::string& remote, const std::string& localDir) {
  HINTERNET net = InternetOpenA("bench", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET conn = InternetConnectA(net, "127.0.0.1", port, ftp ? "kit" : nullptr, ftp ? "kit" : nullptr,
                                    ftp ? INTERNET_SERVICE_FTP : INTERNET_SERVICE_HTTP, 0, 0);
  if (!conn) return false;
  HINTERNET file = nullptr;
  if (ftp) {
    file = FtpOpenFileA(conn, remote.c_str(), GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 0);
  } else {
    file = HttpOpenRequestA(conn, "GET", remote.c_str(), nullptr, nullptr, nullptr, 0, 0);
    if (file && !HttpSendRequestA(file, nullptr, 0, nullptr, 0)) file = nullptr;
  }
  if (!file) return false;
  std::string localPath = localDir + "\\bare-" + remote;
  HANDLE out = CreateFileA(localPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::vector<BYTE> buffer(64 * 1024);
  DWORD read = 0;
  while (InternetReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read) && read > 0) {
    DWORD written = 0;
    WriteFile(out, buffer.data(), read, &written, nullptr);
  }
  CloseHandle(out);
  InternetCloseHandle(file);
  InternetCloseHandle(conn);
  InternetCloseHandle(net);
  return true;
}

// Deletes the cache entries whose address names the server on this port; returns the bytes they held.
ULONGLONG ForgetCacheEntriesOf(WORD port) {
  const std::string server = "127.0.0.1:" + std::to_string(port) + "/";
  std::vector<std::string> urls;
  ULONGLONG bytes = 0;
  std::vector<BYTE> buffer(4096);
  auto entry = [&] { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data()); };
  auto next = [&](HANDLE search) {
    for (;;) {
      DWORD size = static_cast<DWORD>(buffer.size());
      if (FindNextUrlCacheEntryA(search, entry(), &size)) return true;
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
      buffer.resize(size);
    }
  };
  DWORD size = static_cast<DWORD>(buffer.size());
  HANDLE search = FindFirstUrlCacheEntryA(nullptr, entry(), &size);
  if (!search && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    buffer.resize(size);
    search = FindFirstUrlCacheEntryA(nullptr, entry(), &size);
  }
  if (!search) return 0;
  do {
    const char* url = entry()->lpszSourceUrlName;
    if (url && strstr(url, server.c_str())) {
      urls.push_back(url);
      bytes += (static_cast<ULONGLONG>(entry()->dwSizeHigh) << 32) | entry()->dwSizeLow;
    }
  } while (next(search));
  FindCloseUrlCache(search);
  for (const std::string& url : urls) DeleteUrlCacheEntryA(url.c_str());
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: %s <pallix|bare> <ftp|http> <port> <remote name> <local folder>\n", argv[0]);
    return 2;
  }
  const bool pallix = strcmp(argv[1], "pallix") == 0;
  const bool ftp = strcmp(argv[2], "ftp") == 0;
  const WORD port = static_cast<WORD>(atoi(argv[3]));
  const std::string remote = argv[4], localDir = argv[5];
  // A module reads kv_update.ini when it is made; without one it would stop at a message box.
  SetCurrentDirectoryA(localDir.c_str());
  WritePrivateProfileStringA("UPDATE_DATA", "Version", "1.00.00", ".\\kv_update.ini");

  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  bool ok = pallix ? ViaPallix(ftp, port, remote, localDir) : Bare(ftp, port, remote, localDir);
  QueryPerformanceCounter(&end);
  const ULONGLONG cached = ForgetCacheEntriesOf(port);
  if (!ok) {
    fprintf(stderr, "%s %s: failed\n", argv[1], argv[2]);
    return 1;
  }
  double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  printf("%s %s seconds %.3f cache-bytes %llu", argv[1], argv[2], seconds, cached);
  if (pallix) printf(" progress-events %lu largest-chunk %lu", g_progressEvents, g_largestChunk);
  printf("\n");
  return 0;
}
