#pragma once
#include <windows.h>

// The library's message boxes: no owner window, they block the thread that shows them.
#define CAPTION_ERROR "error"
#define CAPTION_LOCAL_FILE_CREATE "Local File Create Error"
// "error" written twice in Korean, as code page 949 bytes.
#define CAPTION_ERROR_KOREAN "\xBF\xA1\xB7\xAF\xBF\xA1\xB7\xAF"

#define TEXT_CONFIG_NOT_FOUND "auto update config file (kv_update.ini) not found"
#define TEXT_CHECKING_VERSION_FILE_ERROR "checking version file error"
#define TEXT_VERSION_FILE_ERROR "version file error"
#define TEXT_CANT_CONNECT "can't connect to update server"
#define TEXT_FILELIST_DOWNLOAD_ERROR "downloading filelist file error : %s"
#define TEXT_CANT_OPEN_LIST "can't open update-list file"
#define TEXT_FILE_DOWNLOAD_ERROR "downloading file error : %s"
#define TEXT_FILE_NOT_FOUND "File Not Found"
#define TEXT_READ_ERROR "InternetReadFile() error"
#define TEXT_WRITE_ERROR "WriteFile() error"

// Messages built at run time are cut to this size (255 characters and the terminator).
#define MESSAGE_TEXT_SIZE 256

inline void ShowErrorBox(const char* text) { MessageBoxA(nullptr, text, CAPTION_ERROR, MB_OK | MB_ICONERROR); }
inline void ShowPlainBox(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, MB_OK); }
