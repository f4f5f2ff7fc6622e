#pragma once
#include "pallix.h"

// A call of the network library that may have to reach the server, bounded by this library itself.
//
// The network library is told the connect time-out, but not every implementation keeps it: Wine's
// connect has no limit of its own and lasts as long as the system's TCP retries (over two minutes
// against a server whose accept queue is full, or behind a firewall that drops packets), and the
// library's own documentation calls its connect time-out unreliable. So the call runs on a helper
// thread, and the caller waits for it phase by phase: at most the connect time-out until the library
// reports that it has reached the server (a connect it begins later is bounded anew), then at most the
// time given for the rest, with what reaching the server left unused of the connect time-out. A call
// waited for no longer is given up on: the caller goes on with ERROR_INTERNET_TIMEOUT, and the call is
// left to end by itself.
//
// Closing a handle from another thread is the documented way to cancel a blocking call, but it is not
// used: Wine does not end a blocked connect that way (the call goes on until the system gives up) and,
// during an FTP login, tears down the session that the login is still using; and a closed handle's
// value is soon handed out again, so a call that had not yet begun would run on another handle.
// Instead a call given up on owns what it uses until it ends: the handle it made (an FTP connection,
// an HTTP request) is closed by its own thread once the network library lets go of it, and the
// module's handles above it, should the module close them meanwhile, are handed over to that thread
// and closed there after it, parent last. A module keeps at most one such call: its next attempt
// first waits for it (within its own connect time-out, or not at all when the call is not worth
// waiting for) and fails without touching the network when it has not ended. The thread keeps this
// library loaded until it has ended.
//
// A call given up on must not go on to talk to the server: once its connect went through it would
// send its request or log in, beside the caller's next attempt. A connect that the network library has
// begun cannot be called back, so an attempt first reaches the server by a connect of its own, bounded
// and closed cleanly (ReachServer), and starts the call only once the server has taken that one. What
// is then given up on is a call whose connect lagged behind a server that had just answered, or whose
// server went quiet after the connect. A call that may connect to a server's address rather than to its
// name is handed the address that answered (an FTP login does so; an HTTP request keeps the name, which
// it sends to the server): the network library may try only the name's first address.
class ConnectAttempt {
 public:
  struct Bounds {
    DWORD connectMs;  // from the start, and from each later connect, until the server is reached
    // From then on to the end of the call, with what the attempt left unused of connectMs since its
    // start; INFINITE leaves it to the library.
    DWORD afterConnectMs;
  };

  // The server the call talks to; no host when the network library goes through a proxy, which the
  // attempt then leaves to reach it.
  struct Server {
    const char* host;
    WORD port;
  };
  static Server ServerOf(HINTERNET root, const char* host, WORD port);

  enum Outcome {
    kEnded,     // the call ended in time: its own results tell how it went
    kGivenUp,   // waited for no longer: now the module's abandoned attempt, owning what it uses
    kNotBegun,  // not started: the module's abandoned attempt had not ended, or no thread could start
  };

  // Runs the attempt within bounds. `abandoned` is the module's slot for its one abandoned attempt:
  // the attempt waits for the one in it to end first, and takes its place when given up on. On any
  // outcome but kEnded, *error holds the reason (ERROR_INTERNET_TIMEOUT when the time ran out,
  // ERROR_INTERNET_CANNOT_CONNECT when the server refused). The caller still holds its reference
  // afterwards, to read the results by, and lets go with Release.
  static Outcome Run(ConnectAttempt* attempt, const Server& server, const Bounds& bounds, ConnectAttempt*& abandoned,
                     DWORD* error);

  // Closes a module's handle, or hands it over to the abandoned attempt while that still uses it.
  static void CloseModuleHandle(ConnectAttempt* abandoned, HINTERNET& handle);

  // Makes a call given up on the module's abandoned attempt, in place of one there before.
  static void KeepAbandoned(ConnectAttempt* attempt, ConnectAttempt*& abandoned);

  // Lets go of a reference: the caller's, or a module's slot at the module's end. The call runs on.
  static void Release(ConnectAttempt* attempt);

 protected:
  // `parent` and `grandparent` (either may be null): the module's handles the call works under, which
  // the module hands over instead of closing while the call lasts.
  ConnectAttempt(HINTERNET parent, HINTERNET grandparent);
  virtual ~ConnectAttempt();

  // On the helper thread: the call itself. Status callbacks registered as OnStatus with the context
  // value kStatusContext tell the waiting caller how far the call has come.
  virtual void Call() = 0;
  // On the helper thread, when it ends after being given up on: closes what the call made.
  virtual void CloseOwnHandles() = 0;
  // Before the call starts: the address of the server that answered the attempt's own connect, in
  // numeric form. A call that connects may take it in place of the server's name.
  virtual void Reached(const char* /*address*/) {}
  // Whether the module's next attempt waits for this call, given up on, to end (within its connect
  // time-out) before it fails; false makes it fail at once.
  virtual bool WorthWaitingFor() const { return true; }

  static const DWORD_PTR kStatusContext = 1;
  static void CALLBACK OnStatus(HINTERNET handle, DWORD_PTR context, DWORD status, void* info, DWORD infoLength);

  // For a call that its caller leads step by step rather than waits for whole (see FtpSteps):
  // starts the helper thread, which holds a reference of its own until it ends.
  bool Start(DWORD* error);
  // Gives the running call up, as Run does when its time is up; false when the call had already ended.
  bool GiveUp();
  bool givenUp() const { return state_ == kAbandoned; }

 private:
  enum State { kRunning, kDelivered, kAbandoned };

  ConnectAttempt(const ConnectAttempt&) = delete;
  ConnectAttempt& operator=(const ConnectAttempt&) = delete;

  static DWORD WINAPI Thread(void* self);
  void NoteStatus(DWORD status);
  // How much longer the current phase may last; 0 when its time is up.
  DWORD RemainingMs(const Bounds& bounds);
  void End(bool abandoned);
  bool WaitForEnd(DWORD ms);
  bool TakeOver(HINTERNET handle);

  LONG references_ = 1;
  volatile LONG state_ = kRunning;
  CRITICAL_SECTION lock_;
  HANDLE thread_ = nullptr;
  HANDLE phaseChanged_ = nullptr;  // also set when the call has ended in time
  HMODULE library_ = nullptr;
  // Under lock_:
  ULONGLONG attemptStart_ = 0;  // when Run began, the waits before the call included
  bool connecting_ = true;
  ULONGLONG phaseStart_ = 0;
  bool ended_ = false;
  HINTERNET uses_[2];
  HINTERNET handedOver_[2] = {nullptr, nullptr};
};
