#include "server_reach.h"
// After Winsock's headers, which must come before <windows.h>.
#include "connect_attempt.h"

#include <ws2tcpip.h>

#include <vector>

#include "library_thread.h"

namespace {

// The attempt whose call this thread runs, for the library's status callbacks, which come on the
// calling thread. A plain slot of the system: the thread may end after this library has been let go
// of, so nothing of the library may have to run at its end.
class RunningAttempt {
 public:
  RunningAttempt() : index_(TlsAlloc()) {}
  ~RunningAttempt() {
    if (index_ != TLS_OUT_OF_INDEXES) TlsFree(index_);
  }
  ConnectAttempt* get() const {
    return index_ != TLS_OUT_OF_INDEXES ? static_cast<ConnectAttempt*>(TlsGetValue(index_)) : nullptr;
  }
  void set(ConnectAttempt* attempt) const {
    if (index_ != TLS_OUT_OF_INDEXES) TlsSetValue(index_, attempt);
  }

 private:
  const DWORD index_;
};

const RunningAttempt runningAttempt;

}  // namespace

ConnectAttempt::ConnectAttempt(HINTERNET parent, HINTERNET grandparent) : uses_{parent, grandparent} {
  InitializeCriticalSection(&lock_);
}

ConnectAttempt::~ConnectAttempt() {
  if (thread_) CloseHandle(thread_);
  if (phaseChanged_) CloseHandle(phaseChanged_);
  DeleteCriticalSection(&lock_);
}

void ConnectAttempt::Release(ConnectAttempt* attempt) {
  if (attempt && InterlockedDecrement(&attempt->references_) == 0) delete attempt;
}

ConnectAttempt::Server ConnectAttempt::ServerOf(HINTERNET root, const char* host, WORD port) {
  DWORD size = 0;
  InternetQueryOptionA(root, INTERNET_OPTION_PROXY, nullptr, &size);
  if (size < sizeof(INTERNET_PROXY_INFO)) size = sizeof(INTERNET_PROXY_INFO);
  std::vector<BYTE> buffer(size);
  auto* proxy = reinterpret_cast<INTERNET_PROXY_INFO*>(buffer.data());
  // A root that cannot say is taken to go through one: the library then reaches the server as before.
  if (!InternetQueryOptionA(root, INTERNET_OPTION_PROXY, proxy, &size) ||
      proxy->dwAccessType != INTERNET_OPEN_TYPE_DIRECT)
    return {nullptr, 0};
  return {host, port};
}

ConnectAttempt::Outcome ConnectAttempt::Run(ConnectAttempt* attempt, const Server& server, const Bounds& bounds,
                                            ConnectAttempt*& abandoned, DWORD* error) {
  *error = 0;
  const ULONGLONG start = GetTickCount64();
  attempt->attemptStart_ = start;
  if (abandoned) {
    if (!abandoned->WaitForEnd(abandoned->WorthWaitingFor() ? bounds.connectMs : 0)) {
      *error = ERROR_INTERNET_TIMEOUT;
      return kNotBegun;
    }
    Release(abandoned);
    abandoned = nullptr;
  }
  if (server.host) {
    const ULONGLONG elapsed = GetTickCount64() - start;
    const DWORD left = elapsed >= bounds.connectMs ? 0 : static_cast<DWORD>(bounds.connectMs - elapsed);
    char reached[NI_MAXHOST] = "";
    switch (ReachServer(server.host, server.port, left, reached, sizeof reached)) {
      case Reach::kTimedOut:
        *error = ERROR_INTERNET_TIMEOUT;
        return kNotBegun;
      case Reach::kRefused:
        *error = ERROR_INTERNET_CANNOT_CONNECT;
        return kNotBegun;
      case Reach::kReached:
        if (reached[0]) attempt->Reached(reached);
        break;
      case Reach::kUnknown:
        break;
    }
  }
  // The server has just taken a connect: the library's own gets the whole connect time again.
  attempt->phaseStart_ = GetTickCount64();
  if (!attempt->Start(error)) return kNotBegun;

  for (;;) {
    if (attempt->state_ == kDelivered) return kEnded;
    const DWORD remaining = attempt->RemainingMs(bounds);
    if (remaining == 0) break;
    WaitForSingleObject(attempt->phaseChanged_, remaining);
  }
  if (!attempt->GiveUp()) return kEnded;
  KeepAbandoned(attempt, abandoned);
  *error = ERROR_INTERNET_TIMEOUT;
  return kGivenUp;
}

void ConnectAttempt::KeepAbandoned(ConnectAttempt* attempt, ConnectAttempt*& abandoned) {
  InterlockedIncrement(&attempt->references_);
  // One there before runs on by itself.
  Release(abandoned);
  abandoned = attempt;
}

bool ConnectAttempt::GiveUp() { return InterlockedCompareExchange(&state_, kAbandoned, kRunning) == kRunning; }

bool ConnectAttempt::Start(DWORD* error) {
  phaseChanged_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!phaseChanged_) {
    *error = GetLastError();
    return false;
  }
  InterlockedIncrement(&references_);
  thread_ = StartThreadHoldingLibrary(&ConnectAttempt::Thread, this, &library_);
  if (thread_) return true;
  *error = GetLastError();
  InterlockedDecrement(&references_);
  return false;
}

DWORD WINAPI ConnectAttempt::Thread(void* argument) {
  ConnectAttempt* self = static_cast<ConnectAttempt*>(argument);
  HMODULE library = self->library_;
  // A caller that gave up before the thread even began has no use for a request sent now.
  if (self->state_ == kRunning) {
    runningAttempt.set(self);
    self->Call();
    runningAttempt.set(nullptr);
  }
  const bool abandoned = InterlockedCompareExchange(&self->state_, kDelivered, kRunning) != kRunning;
  if (!abandoned) SetEvent(self->phaseChanged_);
  self->End(abandoned);
  Release(self);
  if (library) FreeLibraryAndExitThread(library, 0);
  return 0;
}

void CALLBACK ConnectAttempt::OnStatus(HINTERNET, DWORD_PTR context, DWORD status, void*, DWORD) {
  ConnectAttempt* attempt = runningAttempt.get();
  if (context == kStatusContext && attempt) attempt->NoteStatus(status);
}

void ConnectAttempt::NoteStatus(DWORD status) {
  bool connecting;
  switch (status) {
    case INTERNET_STATUS_CONNECTING_TO_SERVER:
      connecting = true;
      break;
    case INTERNET_STATUS_CONNECTED_TO_SERVER:
    case INTERNET_STATUS_SENDING_REQUEST:  // over a connection kept from an earlier request
    case INTERNET_STATUS_REQUEST_SENT:
    case INTERNET_STATUS_RECEIVING_RESPONSE:
    case INTERNET_STATUS_RESPONSE_RECEIVED:
      connecting = false;
      break;
    default:
      return;
  }
  EnterCriticalSection(&lock_);
  // Another address of the same server tried after the first shares the first one's time.
  const bool changed = connecting != connecting_;
  if (changed) {
    connecting_ = connecting;
    phaseStart_ = GetTickCount64();
  }
  LeaveCriticalSection(&lock_);
  if (changed) SetEvent(phaseChanged_);
}

DWORD ConnectAttempt::RemainingMs(const Bounds& bounds) {
  EnterCriticalSection(&lock_);
  ULONGLONG bound = connecting_ ? bounds.connectMs : bounds.afterConnectMs;
  // A server reached quickly leaves the rest of the connect time to what follows.
  const ULONGLONG reachedAfter = phaseStart_ - attemptStart_;
  if (!connecting_ && bound != INFINITE && reachedAfter < bounds.connectMs) bound += bounds.connectMs - reachedAfter;
  const ULONGLONG elapsed = GetTickCount64() - phaseStart_;
  LeaveCriticalSection(&lock_);
  if (bound == INFINITE) return INFINITE;
  return elapsed >= bound ? 0 : static_cast<DWORD>(bound - elapsed);
}

void ConnectAttempt::End(bool abandoned) {
  // The call's own handles go first, while the module still hands its handles over: until the
  // attempt counts as ended no parent of them is closed, so no value of them can be handed out again
  // before they are closed.
  if (abandoned) CloseOwnHandles();
  EnterCriticalSection(&lock_);
  ended_ = true;
  HINTERNET handedOver[2] = {handedOver_[0], handedOver_[1]};
  LeaveCriticalSection(&lock_);
  for (HINTERNET handle : handedOver)
    if (handle) InternetCloseHandle(handle);
}

bool ConnectAttempt::WaitForEnd(DWORD ms) { return WaitForSingleObject(thread_, ms) == WAIT_OBJECT_0; }

bool ConnectAttempt::TakeOver(HINTERNET handle) {
  bool taken = false;
  EnterCriticalSection(&lock_);
  if (!ended_) {
    for (int i = 0; i < 2 && !taken; ++i) {
      if (handle == uses_[i]) {
        // Closed in the order handed over: the module closes a parent after its child.
        handedOver_[handedOver_[0] ? 1 : 0] = handle;
        taken = true;
      }
    }
  }
  LeaveCriticalSection(&lock_);
  return taken;
}

void ConnectAttempt::CloseModuleHandle(ConnectAttempt* abandoned, HINTERNET& handle) {
  if (!handle) return;
  if (!abandoned || !abandoned->TakeOver(handle)) InternetCloseHandle(handle);
  handle = nullptr;
}
