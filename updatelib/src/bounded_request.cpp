/*
 * Sends an HTTP GET under ConnectAttempt's bounds. SendWithin moves the caller's request handle
 * into a RequestSend and runs it. It takes the handle back unless the attempt was given up on.
 * Only an attempt that ended reports whether it was sent, its error and the server's last reply.
 */
#include "bounded_request.h"

#include <new>

#include "server_reply.h"
#include "text_copy.h"

namespace {

class RequestSend : public ConnectAttempt {
 public:
  RequestSend(HINTERNET root, HINTERNET connection, HINTERNET request, const std::string& objectName, DWORD flags)
      : ConnectAttempt(connection, root),
        connection_(connection),
        request_(request),
        objectName_(objectName),
        flags_(flags) {}

  HINTERNET request() const { return request_; }
  bool sent() const { return sent_; }
  DWORD error() const { return error_; }
  const char* reply() const { return reply_; }

 protected:
  void Call() override {
    if (!request_) {
      request_ =
          HttpOpenRequestA(connection_, "GET", objectName_.c_str(), nullptr, nullptr, nullptr, flags_, kStatusContext);
      // A failed open returns before any callback is set, so reply_ stays empty.
      if (!request_) {
        error_ = GetLastError();
        return;
      }
    }
    // Set just before sending, so the waiting caller follows the connect and response phases of
    // this send.
    InternetSetStatusCallbackA(request_, &ConnectAttempt::OnStatus);
    sent_ = HttpSendRequestA(request_, nullptr, 0, nullptr, 0) != FALSE;
    if (!sent_) {
      error_ = GetLastError();
      LastServerReply(reply_, sizeof reply_);
    }
    // The reads that follow on the caller's thread need no word of their progress.
    InternetSetStatusCallbackA(request_, nullptr);
  }

  void CloseOwnHandles() override {
    if (request_) InternetCloseHandle(request_);
  }

 private:
  HINTERNET connection_;
  HINTERNET request_;
  std::string objectName_;  // a copy: an attempt given up on may begin after the caller has gone
  DWORD flags_;
  bool sent_ = false;
  DWORD error_ = 0;
  char reply_[UPDATE_TEXT_SIZE] = "";
};

}  // namespace

bool SendWithin(HINTERNET root, HINTERNET connection, const ConnectAttempt::Server& server, InternetHandle& request,
                const std::string& objectName, DWORD flags, DWORD connectMs, ConnectAttempt*& abandoned, DWORD* error,
                char* reply, size_t replySize) {
  reply[0] = '\0';
  RequestSend* send = new (std::nothrow) RequestSend(root, connection, request.get(), objectName, flags);
  if (!send) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return false;
  }
  // From here the attempt owns the handle, so one given up on can close it on its own thread
  // without the caller's holder closing it too.
  request.release();
  const ConnectAttempt::Bounds bounds = {connectMs, INFINITE};
  const ConnectAttempt::Outcome outcome = ConnectAttempt::Run(send, server, bounds, abandoned, error);
  bool sent = false;
  // After kNotBegun the unchanged handle comes back for the next attempt; after kGivenUp it stays
  // with the attempt.
  if (outcome != ConnectAttempt::kGivenUp) request.reset(send->request());
  if (outcome == ConnectAttempt::kEnded) {
    sent = send->sent();
    *error = send->error();
    CopyFieldTextCut(reply, replySize, send->reply());
  }
  // A given-up attempt lives on through its thread's and the module slot's references.
  ConnectAttempt::Release(send);
  return sent;
}
