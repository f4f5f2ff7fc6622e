// Reading the server's version file into the table of newer versions.
#include <stdio.h>

#include "last_error.h"
#include "local_paths.h"
#include "messages.h"
#include "pallix.h"
#include "script_reader.h"
#include "text_copy.h"
#include "version_table.h"

int CKVUpdateModule::CheckVersion(char* versionFile) {
  if (!versionFile || !*versionFile) return 0;
  m_nNewVersionCount = 0;
  // The download stored the file under its name and extension in the current folder, whatever
  // folder part the name on the server has.
  char localPath[UPDATE_TEXT_SIZE];
  if (!BuildLocalPath(nullptr, LastPathComponent(versionFile), localPath, sizeof localPath)) return 0;

  int result = 0;
  if (OpenScript(localPath))
    result =
        CollectNewVersions(m_LocalVersion.dwPackedVersion, m_NewVersions, UPDATE_MAX_NEW_VERSIONS, &m_nNewVersionCount);
  CloseScript();
  DeleteFileA(localPath);
  return result;
}

int CKVUpdateModule::DoUpdateFiles(char* versionFile) {
  if (!CopyFieldText(m_szVersionFile, sizeof m_szVersionFile,
                     versionFile && *versionFile ? versionFile : "kv_version.dat")) {
    SetLastErrorMsg(LAST_ERROR_CODE, ERROR_FILENAME_EXCED_RANGE, nullptr);
    return 0;
  }
  char currentFolder[] = "";
  if (!DownloadFile(m_szVersionFile, currentFolder)) return 0;
  if (!CheckVersion(m_szVersionFile)) {
    ShowErrorBox(TEXT_CHECKING_VERSION_FILE_ERROR);
    return 0;
  }
  return m_nNewVersionCount != 0 ? 1 : 0;
}
