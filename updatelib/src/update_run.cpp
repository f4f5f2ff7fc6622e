// One update: every newer version, lowest first, its file list and listed files.
#include <stdio.h>
#include <string.h>

#include "events.h"
#include "last_error.h"
#include "local_paths.h"
#include "messages.h"
#include "pallix.h"
#include "run_files.h"
#include "script_reader.h"
#include "version_table.h"

namespace {

const char kTempFolder[] = ".\\Temp";
const char kTempFolderSlash[] = ".\\Temp\\";

// The library's own file and the updater's program go to .\Temp\, never over the running copies.
bool IsOwnFile(const char* tokenText) {
  char upper[SCRIPT_TOKEN_SIZE];
  size_t i = 0;
  for (; tokenText[i] && i + 1 < sizeof upper; ++i) {
    char c = tokenText[i];
    upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  upper[i] = '\0';
  return strcmp(upper, "PALLIX.DLL") == 0 || strcmp(upper, "DREVAN.EXE") == 0;
}

bool Fits(int written, size_t size) { return written >= 0 && static_cast<size_t>(written) < size; }

}  // namespace

int CKVUpdateModule::UpdateRun(char* fileListName) {
  m_FileInfo.Clear();
  const char* listName = fileListName && *fileListName ? fileListName : "kv_filelist.dat";

  char currentFolder[UPDATE_TEXT_SIZE];
  if (GetCurrentDirectoryA(sizeof currentFolder, currentFolder) == 0) {
    DWORD error = GetLastError();
    SetLastErrorMsg(LAST_ERROR_CODE, static_cast<int>(error), nullptr);
    return 0;
  }

  auto reportLocalVersion = [this]() {
    m_FileInfo.UpdateVersion.byMajor = m_LocalVersion.byMajor;
    m_FileInfo.UpdateVersion.byMinor = m_LocalVersion.byMinor;
    m_FileInfo.UpdateVersion.byPatch = m_LocalVersion.byPatch;
    SendUpdateEvent(m_pfnCallback, this, UPDATE_EVENT_VERSION, m_FileInfo);
  };
  // The failure boxes name the reason the last download recorded.
  auto showFailure = [this](const char* format) {
    char message[MESSAGE_TEXT_SIZE];
    snprintf(message, sizeof message, format, GetLastErrorMsg());
    ShowErrorBox(message);
  };
  auto failAsDownload = [this, &showFailure](DWORD code) {
    SetLastErrorMsg(LAST_ERROR_CODE, static_cast<int>(code), nullptr);
    showFailure(TEXT_FILE_DOWNLOAD_ERROR);
  };

  reportLocalVersion();

  // The downloads store the list and the version file under their names in the current folder.
  char listLocal[UPDATE_TEXT_SIZE] = "";
  char versionLocal[UPDATE_TEXT_SIZE] = "";
  BuildLocalPath(nullptr, LastPathComponent(listName), listLocal, sizeof listLocal);
  BuildLocalPath(nullptr, LastPathComponent(m_szVersionFile), versionLocal, sizeof versionLocal);

  char targetFolder[UPDATE_TEXT_SIZE] = "";
  char noFolder[] = "";
  char tempFolder[sizeof kTempFolderSlash];
  memcpy(tempFolder, kTempFolderSlash, sizeof kTempFolderSlash);

  // A version file may list versions out of order or twice. Each version is recorded as installed once
  // its files are in, so a lower one taken after a higher one would be passed over for good: the run
  // goes up one version at a time, and a failed run starts again at the first version it did not finish.
  int order[UPDATE_MAX_NEW_VERSIONS];
  const int versionCount = InstallOrder(m_NewVersions, m_nNewVersionCount, order);
  for (int i = 0; i < versionCount; ++i) {
    const UPDATE_VERSION_ENTRY_STRUCT& entry = m_NewVersions[order[i]];
    // The recorded version never goes back.
    if (entry.UpdateVersion.dwPackedVersion <= m_LocalVersion.dwPackedVersion) continue;

    char listRemote[UPDATE_TEXT_SIZE];
    if (!Fits(snprintf(listRemote, sizeof listRemote, "./%s/%s", entry.szVersion, listName), sizeof listRemote)) {
      SetLastErrorMsg(LAST_ERROR_CODE, ERROR_FILENAME_EXCED_RANGE, nullptr);
      showFailure(TEXT_FILELIST_DOWNLOAD_ERROR);
      return 0;
    }
    if (!DownloadFile(listRemote, noFolder)) {
      showFailure(TEXT_FILELIST_DOWNLOAD_ERROR);
      return 0;
    }
    const int listMark = MarkRunFile(listLocal, nullptr);

    char versionFolder[UPDATE_TEXT_SIZE];
    snprintf(versionFolder, sizeof versionFolder, "./%s/", entry.szVersion);  // shorter than listRemote
    bool completed = false;
    if (!OpenScript(listLocal)) {
      ShowErrorBox(TEXT_CANT_OPEN_LIST);
    } else {
      bool failed = false;
      for (int kind = ReadScriptToken(); kind != TOKEN_END && !failed; kind = ReadScriptToken()) {
        if (kind == TOKEN_TEXT) {
          char remote[UPDATE_TEXT_SIZE];
          if (!Fits(snprintf(remote, sizeof remote, "%s%s", versionFolder, g_szScriptToken), sizeof remote)) {
            failAsDownload(ERROR_FILENAME_EXCED_RANGE);
            failed = true;
          } else if (IsOwnFile(g_szScriptToken)) {
            if (GetFileAttributesA(kTempFolder) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(kTempFolder, nullptr);
            if (!DownloadFile(remote, tempFolder)) {
              showFailure(TEXT_FILE_DOWNLOAD_ERROR);
              failed = true;
            }
          } else if (!DownloadFile(remote, targetFolder)) {
            showFailure(TEXT_FILE_DOWNLOAD_ERROR);
            failed = true;
          } else {
            ++m_FileInfo.nFileCount;
          }
        } else if (kind == TOKEN_NUMBER) {
          ReadScriptToken();
          // The folder comes from the server: it must stay below the current folder.
          if (!IsSafeFolderText(g_szScriptToken)) {
            failAsDownload(ERROR_BAD_PATHNAME);
            failed = true;
          } else if (!Fits(snprintf(targetFolder, sizeof targetFolder, ".\\%s", g_szScriptToken),
                           sizeof targetFolder)) {
            failAsDownload(ERROR_FILENAME_EXCED_RANGE);
            failed = true;
          } else {
            CreateDirectoryA(targetFolder, nullptr);
          }
        }
      }
      if (!failed) {
        m_LocalVersion = entry.UpdateVersion;
        SaveConfig(nullptr);
        reportLocalVersion();
        completed = true;
      }
    }
    CloseScript();
    DeleteFileA(listLocal);
    ReleaseRunFile(listMark);
    if (versionLocal[0]) DeleteFileA(versionLocal);
    m_nConnectState = CONNECT_STATE_CONNECTED;
    if (!completed) return 0;
  }
  return 1;
}
