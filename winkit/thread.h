#pragma once
// A worker thread. Create it with new, set its fields, Start it and keep no reference: the
// object deletes itself when Execute returns. A worker touches no window; it hands results to
// the user-interface thread with PostToUi.
#include <windows.h>

#include <functional>

namespace winkit {

class Thread {
public:
    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts Execute on a new thread. With FreeOnTerminate (the default) the object is deleted
    // on that thread after Execute returns; an error escaping Execute is shown in the standard
    // error box by the user-interface thread. False when no thread could be made: Execute does not
    // run, and the object is the caller's to delete.
    bool Start();
    bool FreeOnTerminate = true;
    HANDLE Handle() const { return handle_; }

protected:
    virtual void Execute() = 0;
    // Same as winkit::PostToUi.
    static void PostToUi(std::function<void()> fn);

private:
    static DWORD WINAPI Entry(void* self);
    HANDLE handle_ = nullptr;
};

}  // namespace winkit
