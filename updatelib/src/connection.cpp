// Opening and closing a module's handles of the network library; both transports connect this way.
#include "abandoned_attempts.h"
#include "bounded_login.h"
#include "connect_attempt.h"
#include "last_error.h"
#include "local_config.h"
#include "network_timeouts.h"
#include "pallix.h"
#include "server_reply.h"
#include "text_copy.h"

namespace {

void SetTimeout(HINTERNET handle, DWORD option, DWORD milliseconds) {
  InternetSetOptionA(handle, option, &milliseconds, sizeof milliseconds);
}

// Without these a server that takes a connection and then says nothing holds the module for as long
// as the network library cares to wait, which may be for ever. The results are not tested: a handle
// that refuses an option keeps the library's own limit.
void SetTimeouts(HINTERNET handle, const NetworkTimeouts& timeouts) {
  SetTimeout(handle, INTERNET_OPTION_CONNECT_TIMEOUT, timeouts.connectMs);
  SetTimeout(handle, INTERNET_OPTION_SEND_TIMEOUT, timeouts.sendMs);
  SetTimeout(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, timeouts.receiveMs);
  SetTimeout(handle, INTERNET_OPTION_DATA_SEND_TIMEOUT, timeouts.sendMs);
  SetTimeout(handle, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, timeouts.receiveMs);
}

}  // namespace

int CKVUpdateModule::ConnectWith(HINTERNET& connection, const char* agent, DWORD service, WORD defaultPort) {
  m_nConnectState = CONNECT_STATE_CONNECTING;
  if (!m_szServerAddress[0]) {
    m_nConnectState = CONNECT_STATE_DISCONNECTED;
    return 0;
  }
  if (m_nServerPort == 0) m_nServerPort = defaultPort;
  const NetworkTimeouts timeouts = ReadNetworkTimeouts(LOCAL_CONFIG_PATH);

  m_hInternet = InternetOpenA(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!m_hInternet) {
    DWORD error = GetLastError();
    m_nConnectState = CONNECT_STATE_DISCONNECTED;
    SetLastErrorMsg(LAST_ERROR_CODE, static_cast<int>(error), nullptr);
    return 0;
  }
  // Handles made under the root take its time-outs where the network library passes them on; the
  // connection is given them as well, for libraries that keep them per connection.
  SetTimeouts(m_hInternet, timeouts);
  DWORD error = 0;
  char reply[UPDATE_TEXT_SIZE] = "";
  if (service == INTERNET_SERVICE_FTP) {
    // Reaching the server gets the connect time, the rest of the login the receive time.
    const ConnectAttempt::Bounds bounds = {timeouts.connectMs, timeouts.receiveMs};
    connection = LoginWithin(m_hInternet, m_szServerAddress, m_nServerPort, m_szUserName, m_szPassword, bounds,
                             AbandonedAttemptOf(this), &error, reply, sizeof reply);
  } else {
    // An HTTP connect only names the server; requests talk to it.
    connection =
        InternetConnectA(m_hInternet, m_szServerAddress, m_nServerPort, m_szUserName, m_szPassword, service, 0, 0);
    // Taken before the root handle is closed: closing it may change the thread's last error.
    if (!connection) error = GetLastError();
  }
  if (!connection) {
    ConnectAttempt::CloseModuleHandle(AbandonedAttemptOf(this), m_hInternet);
    m_nConnectState = CONNECT_STATE_DISCONNECTED;
    if (service == INTERNET_SERVICE_FTP && error >= 12000) HandOverServerReply(reply);
    SetLastErrorMsg(LAST_ERROR_CODE, static_cast<int>(error), nullptr);
    return 0;
  }
  SetTimeouts(connection, timeouts);
  m_nConnectState = CONNECT_STATE_CONNECTED;
  return 1;
}

void CKVUpdateModule::DisconnectWith(HINTERNET& connection) {
  m_nConnectState = CONNECT_STATE_DISCONNECTED;
  ConnectAttempt* abandoned = AbandonedAttemptOf(this);
  ConnectAttempt::CloseModuleHandle(abandoned, connection);
  ConnectAttempt::CloseModuleHandle(abandoned, m_hInternet);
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
