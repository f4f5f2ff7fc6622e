#include <windows.h>

#include "run_files.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // An update cut off by the end of its process (the updater's window closed during a download)
  // leaves neither a partial download nor a file list behind.
  if (reason == DLL_PROCESS_DETACH) RemoveMarkedRunFiles();
  return TRUE;
}
