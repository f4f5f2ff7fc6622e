// Opening and closing a module's handles of the network library; both transports connect this way.
#include "module_side.h"
#include "bounded_login.h"
#include "connect_attempt.h"
#include "last_error.h"
#include "local_config.h"
#include "messages.h"
#include "module_access.h"
#include "network_timeouts.h"
#include "pallix.h"
#include "server_reply.h"
#include "text_copy.h"
#include "transport.h"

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

const Transport kFtpTransport = {"UPDATE_FTP", INTERNET_SERVICE_FTP, 21, TEXT_VERSION_FILE_ERROR};
const Transport kHttpTransport = {"UPDATE_HTTP", INTERNET_SERVICE_HTTP, 80, TEXT_CHECKING_VERSION_FILE_ERROR};

int ConnectModule(CKVUpdateModule& module, HINTERNET& connection, const Transport& transport) {
  int& state = ModuleAccess::ConnectState(module);
  char* address = ModuleAccess::ServerAddress(module);
  WORD& port = ModuleAccess::ServerPort(module);
  HINTERNET& internet = ModuleAccess::Internet(module);
  state = CONNECT_STATE_CONNECTING;
  if (!address[0]) {
    state = CONNECT_STATE_DISCONNECTED;
    return 0;
  }
  if (port == 0) port = transport.defaultPort;
  const NetworkTimeouts timeouts = ReadNetworkTimeouts(LOCAL_CONFIG_PATH);

  internet = InternetOpenA(transport.agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!internet) {
    DWORD error = GetLastError();
    state = CONNECT_STATE_DISCONNECTED;
    module.SetLastErrorMsg(LAST_ERROR_CODE, static_cast<int>(error), nullptr);
    return 0;
  }
  // Handles made under the root take its time-outs where the network library passes them on; the
  // connection is given them as well, for libraries that keep them per connection.
  SetTimeouts(internet, timeouts);
  DWORD error = 0;
  char reply[UPDATE_TEXT_SIZE] = "";
  const bool ftp = transport.service == INTERNET_SERVICE_FTP;
  if (ftp) {
    connection = LoginWithin(internet, address, port, ModuleAccess::UserName(module), ModuleAccess::Password(module),
                             LoginBounds(timeouts), AbandonedAttemptOf(&module), &error, reply, sizeof reply);
  } else {
    // An HTTP connect only names the server; requests talk to it.
    connection = InternetConnectA(internet, address, port, ModuleAccess::UserName(module),
                                  ModuleAccess::Password(module), transport.service, 0, 0);
    // Taken before the root handle is closed: closing it may change the thread's last error.
    if (!connection) error = GetLastError();
  }
  if (!connection) {
    ConnectAttempt::CloseModuleHandle(AbandonedAttemptOf(&module), internet);
    state = CONNECT_STATE_DISCONNECTED;
    if (ftp && error >= 12000) HandOverServerReply(reply);
    module.SetLastErrorMsg(LAST_ERROR_CODE, static_cast<int>(error), nullptr);
    return 0;
  }
  SetTimeouts(connection, timeouts);
  state = CONNECT_STATE_CONNECTED;
  SessionLostOf(&module) = false;
  return 1;
}

void DisconnectModule(CKVUpdateModule& module, HINTERNET& connection) {
  ModuleAccess::ConnectState(module) = CONNECT_STATE_DISCONNECTED;
  SessionLostOf(&module) = false;
  ConnectAttempt* abandoned = AbandonedAttemptOf(&module);
  ConnectAttempt::CloseModuleHandle(abandoned, connection);
  ConnectAttempt::CloseModuleHandle(abandoned, ModuleAccess::Internet(module));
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

int ConnectModuleAs(CKVUpdateModule& module, char* host, WORD port, char* user, char* password) {
  if (!StoreConnectArguments(ModuleAccess::ServerAddress(module), ModuleAccess::UserName(module),
                             ModuleAccess::Password(module), UPDATE_TEXT_SIZE, host, user, password)) {
    ModuleAccess::ConnectState(module) = CONNECT_STATE_DISCONNECTED;
    module.SetLastErrorMsg(LAST_ERROR_CODE, ERROR_INVALID_PARAMETER, nullptr);
    return 0;
  }
  ModuleAccess::ServerPort(module) = port;
  return module.Connect();
}

int CKVFtpUpdateModule::Connect(char* host, WORD port, char* user, char* password) {
  return ConnectModuleAs(*this, host, port, user, password);
}

int CKVFtpUpdateModule::Connect() { return ConnectModule(*this, m_hConnection, kFtpTransport); }

void CKVFtpUpdateModule::Disconnect() { DisconnectModule(*this, m_hConnection); }

int CKVHttpUpdateModule::Connect(char* host, WORD port, char* user, char* password) {
  return ConnectModuleAs(*this, host, port, user, password);
}

int CKVHttpUpdateModule::Connect() { return ConnectModule(*this, m_hConnection, kHttpTransport); }

void CKVHttpUpdateModule::Disconnect() { DisconnectModule(*this, m_hConnection); }
