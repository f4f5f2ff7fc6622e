#include "thread.h"

#include <exception>

#include "application.h"

namespace winkit {

Thread::Thread() = default;

Thread::~Thread() {
    if (handle_) CloseHandle(handle_);
}

bool Thread::Start() {
    DWORD tid = 0;
    // Suspended first, so the handle is stored before a short Execute can free the object.
    handle_ = CreateThread(nullptr, 0, Entry, this, CREATE_SUSPENDED, &tid);
    if (!handle_) return false;
    ResumeThread(handle_);
    return true;
}

void Thread::PostToUi(std::function<void()> fn) { winkit::PostToUi(std::move(fn)); }

DWORD WINAPI Thread::Entry(void* self) {
    Thread* t = static_cast<Thread*>(self);
    try {
        t->Execute();
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        winkit::PostToUi([error] { std::rethrow_exception(error); });
    }
    if (t->FreeOnTerminate) delete t;
    return 0;
}

}  // namespace winkit
