/*
 * Wraps Win32 calls for tests that inspect and drive the windows of a program, possibly in another
 * process. Lookups enumerate the top-level windows of a process id, or the descendants of a
 * parent, and match them by title, class, control id or text read with WM_GETTEXT. Queries go
 * through SendW, which gives up on a hung or slow window and then yields 0. Actions are mostly
 * posted, so a modal loop they start cannot block the caller. Common-control messages that take
 * pointers get a RemoteBuffer in the owning process, which is written before the send and read
 * back after it.
 */
#include "windriver.h"

#include <commctrl.h>

#include <cstring>

namespace windriver {

// cond is tested before the clock, so a timeout of 0 still tests it once. The unsigned subtraction
// stays correct when GetTickCount wraps around.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs, int stepMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (cond()) return true;
        if (static_cast<int>(GetTickCount() - start) >= timeoutMs) return false;
        // Keep this thread's own windows alive while waiting.
        MSG msg;
        // Every pending message is dispatched between polls. Without this, a window of this thread
        // that the other program sends to would stall until the wait ended.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(static_cast<DWORD>(stepMs));
    }
}

std::string Utf8(const std::wstring& w) {
    if (w.empty()) return "";
    // The first call, with no buffer, returns the byte count needed. An empty input is handled
    // earlier because a length of 0 makes the conversion fail.
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return L"";
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &w[0], n);
    return w;
}

namespace {
std::string Ansi(const std::wstring& w) {
    if (w.empty()) return "";
    int n = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

// Returns 0 when GetWindowThreadProcessId fails, for example when the window has been destroyed.
// RemoteBuffer relies on this to detect that a window has gone.
DWORD ProcessOfWindow(HWND h) {
    DWORD pid = 0;
    return GetWindowThreadProcessId(h, &pid) ? pid : 0;
}

struct EnumCtx {
    DWORD pid;
    std::vector<HWND>* out;
};

// Returns TRUE for every window, so the enumeration always runs to the end and collects all
// matches in the order EnumWindows gives.
BOOL CALLBACK CollectTop(HWND h, LPARAM lp) {
    auto* ctx = reinterpret_cast<EnumCtx*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == ctx->pid) ctx->out->push_back(h);
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND h, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

const DWORD_PTR kTimeout = 5000;

// On timeout, or when the target is hung, this yields 0, which callers cannot tell apart from a
// real 0 answer. Counts and indexes read through it then fall back to 0.
LRESULT SendW(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(h, msg, wp, lp, SMTO_ABORTIFHUNG, kTimeout, &result)) return 0;
    return static_cast<LRESULT>(result);
}

// Memory in the process that owns a window, for messages whose pointers that process reads.
class RemoteBuffer {
public:
    RemoteBuffer(HWND h, size_t size) : size_(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        // The window's process id is looked up first. The handle is then opened with just the
        // rights needed to allocate, read and write memory there.
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        // The id is the window's program's only while the window is there: that program may have gone, and its
        // id passed on, before the handle was opened.
        if (process_ && ProcessOfWindow(h) != pid) {
            CloseHandle(process_);
            process_ = nullptr;
        }
        // Ok() stays false unless both the process handle and the allocation succeed, and every
        // caller checks it before sending.
        if (process_) mem_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        // The destructor releases the remote memory before closing the handle it needs for that.
        if (mem_) VirtualFreeEx(process_, mem_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    bool Ok() const { return mem_ != nullptr; }
    char* Address() const { return static_cast<char*>(mem_); }
    bool Write(size_t offset, const void* data, size_t n) {
        SIZE_T done = 0;
        return WriteProcessMemory(process_, Address() + offset, data, n, &done) && done == n;
    }
    bool Read(size_t offset, void* data, size_t n) {
        SIZE_T done = 0;
        return ReadProcessMemory(process_, Address() + offset, data, n, &done) && done == n;
    }

private:
    HANDLE process_ = nullptr;
    void* mem_ = nullptr;
    size_t size_;
};

// Capacity, in wide characters, of the text area placed after the item struct in the remote
// buffers.
const size_t kTextChars = 4096;
}  // namespace

std::vector<HWND> TopWindows(DWORD pid) {
    std::vector<HWND> out;
    EnumCtx ctx{pid, &out};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&ctx));
    return out;
}

HWND FindWindowOf(DWORD pid, const std::string& title, const std::string& cls) {
    for (HWND h : TopWindows(pid)) {
        // An empty title or class matches any window, so FindWindowOf(pid, "") returns the first
        // top-level window in Z order.
        if (!title.empty() && GetText(h) != title) continue;
        if (!cls.empty() && ClassName(h) != cls) continue;
        return h;
    }
    return nullptr;
}

HWND WaitForWindow(DWORD pid, const std::string& title, const std::string& cls, int timeoutMs) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindWindowOf(pid, title, cls)) != nullptr; }, timeoutMs);
    return found;
}

// Repeats the matching of FindWindowOf, but skips hidden windows first so that an invisible window
// with the same title is not taken.
HWND WaitForVisibleWindow(DWORD pid, const std::string& title, const std::string& cls, int timeoutMs) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND h : TopWindows(pid)) {
                if (!IsWindowVisible(h)) continue;
                if (!title.empty() && GetText(h) != title) continue;
                if (!cls.empty() && ClassName(h) != cls) continue;
                found = h;
                return true;
            }
            return false;
        },
        timeoutMs);
    return found;
}

DWORD ProcessOf(HWND h) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return pid;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&out));
    return out;
}

HWND ChildById(HWND parent, int id) {
    for (HWND h : Children(parent))
        if (GetDlgCtrlID(h) == id) return h;
    return nullptr;
}

HWND ChildByClass(HWND parent, const std::string& cls, int index) {
    for (HWND h : Children(parent))
        if (ClassName(h) == cls && index-- == 0) return h;
    return nullptr;
}

HWND ChildByText(HWND parent, const std::string& text, const std::string& cls) {
    for (HWND h : Children(parent)) {
        if (!cls.empty() && ClassName(h) != cls) continue;
        if (GetText(h) == text) return h;
    }
    return nullptr;
}

std::wstring GetTextW(HWND h) {
    // A length of 0, or a failed send, returns an empty string without sending WM_GETTEXT.
    LRESULT n = SendW(h, WM_GETTEXTLENGTH, 0, 0);
    if (n <= 0) return L"";
    // One extra character makes room for the terminator that WM_GETTEXT writes.
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    LRESULT got = SendW(h, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&w[0]));
    // The buffer is cut to the number of characters actually copied, which can be smaller if the
    // text shrank between the two sends.
    w.resize(static_cast<size_t>(got > 0 ? got : 0));
    return w;
}

std::string GetText(HWND h) { return Utf8(GetTextW(h)); }
std::string GetTextAnsi(HWND h) { return Ansi(GetTextW(h)); }

std::string ClassName(HWND h) {
    // The buffer is zeroed, so a failed GetClassNameW (for example on a destroyed window) gives an
    // empty name.
    wchar_t buf[256] = {0};
    GetClassNameW(h, buf, 256);
    return Utf8(buf);
}

bool IsVisible(HWND h) { return IsWindowVisible(h) != FALSE; }
bool IsIconic(HWND h) { return ::IsIconic(h) != FALSE; }
bool IsEnabled(HWND h) { return IsWindowEnabled(h) != FALSE; }

RECT WindowRect(HWND h) {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(h, &r);
    return r;
}

RECT ClientRectOf(HWND h) {
    RECT r = {0, 0, 0, 0};
    GetClientRect(h, &r);
    return r;
}

void SetEditText(HWND edit, const std::string& utf8) {
    std::wstring w = Wide(utf8);
    SendW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()));
}

void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }
void Command(HWND window, int id) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
void Post(HWND window, UINT msg, WPARAM wp, LPARAM lp) { PostMessageW(window, msg, wp, lp); }
void Close(HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }
void CancelMenu(HWND owner) { PostMessageW(owner, WM_CANCELMODE, 0, 0); }
bool IsChecked(HWND checkbox) { return SendW(checkbox, BM_GETCHECK, 0, 0) == BST_CHECKED; }

int ListViewCount(HWND lv) { return static_cast<int>(SendW(lv, LVM_GETITEMCOUNT, 0, 0)); }

// The remote buffer holds the LVITEMW at offset 0 and the text right after it. pszText is
// therefore an address in the list view's own process, where the control writes the text.
std::string ListViewText(HWND lv, int item, int sub) {
    const size_t textBytes = kTextChars * sizeof(wchar_t);
    RemoteBuffer buf(lv, sizeof(LVITEMW) + textBytes);
    if (!buf.Ok()) return "";
    LVITEMW it;
    std::memset(&it, 0, sizeof it);
    it.mask = LVIF_TEXT;
    it.iItem = item;
    it.iSubItem = sub;
    it.pszText = reinterpret_cast<LPWSTR>(buf.Address() + sizeof(LVITEMW));
    it.cchTextMax = static_cast<int>(kTextChars);
    wchar_t zero = 0;
    // A zero is written first, so if the control writes nothing the text reads back as empty
    // instead of leftover memory.
    buf.Write(sizeof(LVITEMW), &zero, sizeof zero);
    buf.Write(0, &it, sizeof it);
    LRESULT n = SendW(lv, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(buf.Address()));
    std::wstring w(kTextChars, L'\0');
    buf.Read(sizeof(LVITEMW), &w[0], textBytes);
    // LVM_GETITEMTEXTW returns the number of characters copied, so the 4096-character read is cut
    // to that count.
    w.resize(static_cast<size_t>(n > 0 ? n : 0));
    return Utf8(w);
}

std::vector<std::vector<std::string>> ListViewRows(HWND lv, int columns) {
    std::vector<std::vector<std::string>> rows;
    int n = ListViewCount(lv);
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> row;
        // Each cell costs its own remote allocation and send, so this is one round trip per row
        // per column.
        for (int c = 0; c < columns; ++c) row.push_back(ListViewText(lv, i, c));
        rows.push_back(row);
    }
    return rows;
}

int ListViewSelected(HWND lv) {
    return static_cast<int>(SendW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ListViewSelect(HWND lv, int item) {
    RemoteBuffer buf(lv, sizeof(LVITEMW));
    if (!buf.Ok()) return;
    LVITEMW it;
    std::memset(&it, 0, sizeof it);
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // A negative item clears both flags. LVM_SETITEMSTATE with index -1 applies to every item, so
    // ListViewSelect(lv, -1) deselects all.
    it.state = item < 0 ? 0 : (LVIS_SELECTED | LVIS_FOCUSED);
    buf.Write(0, &it, sizeof it);
    SendW(lv, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(buf.Address()));
}

std::vector<std::string> ListViewColumns(HWND lv) {
    std::vector<std::string> out;
    HWND header = reinterpret_cast<HWND>(SendW(lv, LVM_GETHEADER, 0, 0));
    if (!header) return out;
    int n = static_cast<int>(SendW(header, HDM_GETITEMCOUNT, 0, 0));
    const size_t textBytes = kTextChars * sizeof(wchar_t);
    // The buffer is allocated in the list view's process, which is also the process that owns its
    // header. It is reused for each column.
    RemoteBuffer buf(lv, sizeof(HDITEMW) + textBytes);
    if (!buf.Ok()) return out;
    for (int i = 0; i < n; ++i) {
        HDITEMW hd;
        std::memset(&hd, 0, sizeof hd);
        hd.mask = HDI_TEXT;
        hd.pszText = reinterpret_cast<LPWSTR>(buf.Address() + sizeof(HDITEMW));
        hd.cchTextMax = static_cast<int>(kTextChars);
        wchar_t zero = 0;
        // The terminator is rewritten for each column, so a column whose text is not filled in
        // reads as empty instead of the previous column's text.
        buf.Write(sizeof(HDITEMW), &zero, sizeof zero);
        buf.Write(0, &hd, sizeof hd);
        SendW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.Address()));
        std::wstring w(kTextChars, L'\0');
        buf.Read(sizeof(HDITEMW), &w[0], textBytes);
        // HDM_GETITEMW returns success rather than a length, so the text is cut at its first zero.
        w.resize(wcslen(w.c_str()));
        out.push_back(Utf8(w));
    }
    return out;
}

std::string StatusText(HWND sb, int part) {
    LRESULT lenInfo = SendW(sb, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0);
    // The low word holds the text length and the high word the drawing type. For example, 12
    // characters give a buffer of 13, with room for the terminator.
    size_t chars = static_cast<size_t>(LOWORD(lenInfo)) + 1;
    RemoteBuffer buf(sb, chars * sizeof(wchar_t));
    if (!buf.Ok()) return "";
    wchar_t zero = 0;
    buf.Write(0, &zero, sizeof zero);
    SendW(sb, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(buf.Address()));
    std::wstring w(chars, L'\0');
    buf.Read(0, &w[0], chars * sizeof(wchar_t));
    w.resize(wcslen(w.c_str()));
    return Utf8(w);
}

int ComboCount(HWND cb) { return static_cast<int>(SendW(cb, CB_GETCOUNT, 0, 0)); }

std::string ComboItem(HWND cb, int index) {
    LRESULT n = SendW(cb, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n <= 0) return "";
    // One extra character makes room for the terminator. wcslen then trims anything the control
    // did not fill.
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    SendW(cb, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&w[0]));
    w.resize(wcslen(w.c_str()));
    return Utf8(w);
}

int ComboSelected(HWND cb) { return static_cast<int>(SendW(cb, CB_GETCURSEL, 0, 0)); }

void ComboSelect(HWND cb, int index) {
    SendW(cb, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL does not send CBN_SELCHANGE itself, so the notification is posted to the parent
    // as it would be for a choice made by the user.
    PostMessageW(GetParent(cb), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(cb), CBN_SELCHANGE), reinterpret_cast<LPARAM>(cb));
}

void ComboType(HWND cb, const std::string& utf8) {
    std::wstring w = Wide(utf8);
    SendW(cb, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()));
    // After the text is set, CBN_EDITCHANGE is posted to the parent, so the owner reacts as it
    // does to typed text.
    PostMessageW(GetParent(cb), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(cb), CBN_EDITCHANGE), reinterpret_cast<LPARAM>(cb));
}

int ProgressPos(HWND pb) { return static_cast<int>(SendW(pb, PBM_GETPOS, 0, 0)); }
// With wParam FALSE, PBM_GETRANGE returns the high limit of the range.
int ProgressMax(HWND pb) { return static_cast<int>(SendW(pb, PBM_GETRANGE, FALSE, 0)); }

std::vector<HWND> MessageBoxes(DWORD pid) {
    std::vector<HWND> out;
    for (HWND h : TopWindows(pid))
        if (IsWindowVisible(h) && ClassName(h) == "#32770") out.push_back(h);
    return out;
}

HWND FindMessageBox(DWORD pid, const std::string& caption, int timeoutMs) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            // An empty caption accepts the first visible dialog of the process.
            for (HWND h : MessageBoxes(pid))
                if (caption.empty() || GetText(h) == caption) {
                    found = h;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

std::string MessageBoxText(HWND box) {
    HWND text = GetDlgItem(box, 0xFFFF);
    // Returns an empty string when the box has no static text control.
    return text ? GetText(text) : "";
}

void PressButton(HWND box, int id) {
    HWND button = GetDlgItem(box, id);
    // When the box has no child with that id, the same WM_COMMAND that a click would produce is
    // posted to the box itself.
    if (button)
        PostMessageW(button, BM_CLICK, 0, 0);
    else
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

}  // namespace windriver
