// Opening and closing a module's handles of the network library; both transports connect this way.
#include "last_error.h"
#include "pallix.h"
#include "text_copy.h"

int CKVUpdateModule::ConnectWith(HINTERNET& connection, const char* agent, DWORD service, WORD defaultPort) {
  m_nConnectState = CONNECT_STATE_CONNECTING;
  if (!m_szServerAddress[0]) {
    m_nConnectState = CONNECT_STATE_DISCONNECTED;
    return 0;
  }
  if (m_nServerPort == 0) m_nServerPort = defaultPort;

  m_hInternet = InternetOpenA(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!m_hInternet) {
    DWORD error = GetLastError();
    m_nConnectState = CONNECT_STATE_DISCONNECTED;
    SetLastErrorMsg(LAST_ERROR_CODE, static_cast<int>(error), nullptr);
    return 0;
  }
  connection =
      InternetConnectA(m_hInternet, m_szServerAddress, m_nServerPort, m_szUserName, m_szPassword, service, 0, 0);
  if (!connection) {
    // Taken before the root handle is closed: closing it may change the thread's last error.
    DWORD error = GetLastError();
    InternetCloseHandle(m_hInternet);
    m_hInternet = nullptr;
    m_nConnectState = CONNECT_STATE_DISCONNECTED;
    SetLastErrorMsg(LAST_ERROR_CODE, static_cast<int>(error), nullptr);
    return 0;
  }
  m_nConnectState = CONNECT_STATE_CONNECTED;
  return 1;
}

void CKVUpdateModule::DisconnectWith(HINTERNET& connection) {
  m_nConnectState = CONNECT_STATE_DISCONNECTED;
  if (connection) {
    InternetCloseHandle(connection);
    connection = nullptr;
  }
  if (m_hInternet) {
    InternetCloseHandle(m_hInternet);
    m_hInternet = nullptr;
  }
}

namespace {

// Connect with arguments stores them first; a text longer than its field is refused rather than cut,
// so a module never connects to a host or as a user that nobody named.
bool StoreConnectArguments(char* address, char* user, char* password, size_t fieldSize, const char* newAddress,
                           const char* newUser, const char* newPassword) {
  const char* texts[] = {newAddress, newUser, newPassword};
  for (const char* text : texts)
    if (text && strlen(text) >= fieldSize) return false;
  CopyFieldText(address, fieldSize, newAddress);
  CopyFieldText(user, fieldSize, newUser);
  CopyFieldText(password, fieldSize, newPassword);
  return true;
}

}  // namespace

int CKVUpdateModule::ConnectAs(char* host, WORD port, char* user, char* password) {
  if (!StoreConnectArguments(m_szServerAddress, m_szUserName, m_szPassword, UPDATE_TEXT_SIZE, host, user, password)) {
    m_nConnectState = CONNECT_STATE_DISCONNECTED;
    SetLastErrorMsg(LAST_ERROR_CODE, ERROR_INVALID_PARAMETER, nullptr);
    return 0;
  }
  m_nServerPort = port;
  return Connect();
}

int CKVFtpUpdateModule::Connect(char* host, WORD port, char* user, char* password) {
  return ConnectAs(host, port, user, password);
}

int CKVFtpUpdateModule::Connect() { return ConnectWith(m_hConnection, "UPDATE_FTP", INTERNET_SERVICE_FTP, 21); }

void CKVFtpUpdateModule::Disconnect() { DisconnectWith(m_hConnection); }

int CKVHttpUpdateModule::Connect(char* host, WORD port, char* user, char* password) {
  return ConnectAs(host, port, user, password);
}

int CKVHttpUpdateModule::Connect() { return ConnectWith(m_hConnection, "UPDATE_HTTP", INTERNET_SERVICE_HTTP, 80); }

void CKVHttpUpdateModule::Disconnect() { DisconnectWith(m_hConnection); }
