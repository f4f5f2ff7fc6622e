#pragma once
// An integer editor with up/down arrows and a range.
#include <functional>

#include "control.h"

namespace winkit {

class SpinEdit : public Control {
public:
    SpinEdit(Container& parent, int left, int top, int width, int height, int minValue, int maxValue, int value);
    ~SpinEdit() override;

    // The text read as an integer; a text that is no integer reads as the lower end.
    int Value() const;
    // Clamped into the range.
    void SetValue(int v);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    // Only the arrows change the value (no typing).
    void SetReadOnly(bool on);
    void SetVisible(bool visible) override;
    std::function<void()> OnChange;

    // The arrows' window; null once it has been destroyed.
    HWND ArrowsHandle() const { return updown_; }
    void Command(WORD code) override;
    LRESULT Notify(NMHDR* hdr) override;
    HBRUSH CtlColor(HDC dc) override;

protected:
    bool PreMessage(Message& m) override;

private:
    // The arrows' own procedure: it lets go of their window when the window goes, also when it goes with its
    // parent before this object, so that neither the table nor the destructor keeps a handle that the system
    // may give to another window.
    static LRESULT CALLBACK ArrowsProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    void PlaceArrows();
    HWND updown_ = nullptr;
    int min_, max_;
};

}  // namespace winkit
