#include "bounded_login.h"

#include <string.h>

#include <new>

#include "server_reply.h"

namespace {

enum LoginState { kRunning, kDelivered, kGivenUp };

// Shared by the caller and the login thread; whichever lets go last deletes it.
struct Login {
  LONG references = 2;
  LONG state = kRunning;
  HMODULE library = nullptr;  // keeps this library loaded while the thread runs in it
  HINTERNET root = nullptr;
  char host[UPDATE_TEXT_SIZE] = "";
  WORD port = 0;
  char user[UPDATE_TEXT_SIZE] = "";
  char password[UPDATE_TEXT_SIZE] = "";
  DWORD service = 0;
  HINTERNET connection = nullptr;
  DWORD error = 0;
  char reply[UPDATE_TEXT_SIZE] = "";
};

void Release(Login* login) {
  if (InterlockedDecrement(&login->references) != 0) return;
  SecureZeroMemory(login->password, sizeof login->password);
  delete login;
}

void CopyText(char* field, size_t size, const char* text) {
  strncpy(field, text ? text : "", size - 1);
  field[size - 1] = '\0';
}

DWORD WINAPI LoginThread(void* argument) {
  Login* login = static_cast<Login*>(argument);
  HMODULE library = login->library;
  HINTERNET connection =
      InternetConnectA(login->root, login->host, login->port, login->user, login->password, login->service, 0, 0);
  if (!connection) {
    login->error = GetLastError();
    LastServerReply(login->reply, sizeof login->reply);
  }
  login->connection = connection;
  if (InterlockedCompareExchange(&login->state, kDelivered, kRunning) == kGivenUp && connection)
    InternetCloseHandle(connection);
  Release(login);
  if (library) FreeLibraryAndExitThread(library, 0);
  return 0;
}

}  // namespace

HINTERNET LoginWithin(HINTERNET root, const char* host, WORD port, const char* user, const char* password,
                      DWORD service, DWORD boundMs, DWORD* error, char* reply, size_t replySize) {
  reply[0] = '\0';
  Login* login = new (std::nothrow) Login;
  if (!login) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  login->root = root;
  CopyText(login->host, sizeof login->host, host);
  login->port = port;
  CopyText(login->user, sizeof login->user, user);
  CopyText(login->password, sizeof login->password, password);
  login->service = service;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&LoginThread), &login->library);

  HANDLE thread = CreateThread(nullptr, 0, &LoginThread, login, 0, nullptr);
  if (!thread) {
    *error = GetLastError();
    if (login->library) FreeLibrary(login->library);
    login->references = 1;
    Release(login);
    return nullptr;
  }
  WaitForSingleObject(thread, boundMs);
  CloseHandle(thread);
  if (InterlockedCompareExchange(&login->state, kGivenUp, kRunning) == kRunning) {
    *error = ERROR_INTERNET_TIMEOUT;
    Release(login);
    return nullptr;
  }
  HINTERNET connection = login->connection;
  *error = login->error;
  CopyText(reply, replySize, login->reply);
  Release(login);
  return connection;
}
