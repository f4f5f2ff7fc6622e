#include "bounded_login.h"

#include <new>

#include "server_reply.h"
#include "text_copy.h"

namespace {

class FtpLogin : public ConnectAttempt {
 public:
  FtpLogin(HINTERNET root, const char* host, WORD port, const char* user, const char* password)
      : ConnectAttempt(root, nullptr), root_(root), port_(port) {
    CopyFieldTextCut(host_, sizeof host_, host);
    CopyFieldTextCut(user_, sizeof user_, user);
    CopyFieldTextCut(password_, sizeof password_, password);
  }

  HINTERNET connection() const { return connection_; }
  DWORD error() const { return error_; }
  const char* reply() const { return reply_; }

 protected:
  ~FtpLogin() override { SecureZeroMemory(password_, sizeof password_); }

  void Call() override {
    // The login's session takes the root's callback with it; both let go of it before the handles
    // go back to the module.
    InternetSetStatusCallbackA(root_, &ConnectAttempt::OnStatus);
    connection_ = InternetConnectA(root_, host_, port_, user_, password_, INTERNET_SERVICE_FTP, 0, kStatusContext);
    if (!connection_) {
      error_ = GetLastError();
      LastServerReply(reply_, sizeof reply_);
    } else {
      InternetSetStatusCallbackA(connection_, nullptr);
    }
    InternetSetStatusCallbackA(root_, nullptr);
  }

  void CloseOwnHandles() override {
    if (connection_) InternetCloseHandle(connection_);
  }

  // FTP names no host to the server: the login goes to the address that answered, not to the name's
  // first address, which the network library would try again.
  void Reached(const char* address) override { CopyFieldTextCut(host_, sizeof host_, address); }

 private:
  HINTERNET root_;
  char host_[UPDATE_TEXT_SIZE] = "";
  WORD port_;
  char user_[UPDATE_TEXT_SIZE] = "";
  char password_[UPDATE_TEXT_SIZE] = "";
  HINTERNET connection_ = nullptr;
  DWORD error_ = 0;
  char reply_[UPDATE_TEXT_SIZE] = "";
};

}  // namespace

ConnectAttempt::Bounds LoginBounds(const NetworkTimeouts& timeouts) {
  return {timeouts.connectMs, FTP_LOGIN_ANSWERS * timeouts.receiveMs};
}

HINTERNET LoginWithin(HINTERNET root, const char* host, WORD port, const char* user, const char* password,
                      const ConnectAttempt::Bounds& bounds, ConnectAttempt*& abandoned, DWORD* error, char* reply,
                      size_t replySize) {
  reply[0] = '\0';
  FtpLogin* login = new (std::nothrow) FtpLogin(root, host, port, user, password);
  if (!login) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  HINTERNET connection = nullptr;
  const ConnectAttempt::Server server = ConnectAttempt::ServerOf(root, host, port);
  if (ConnectAttempt::Run(login, server, bounds, abandoned, error) == ConnectAttempt::kEnded) {
    connection = login->connection();
    *error = login->error();
    CopyFieldTextCut(reply, replySize, login->reply());
  }
  ConnectAttempt::Release(login);
  return connection;
}
