#pragma once
// A drop-down list with an edit field, optionally kept sorted.
#include <functional>
#include <string>
#include <vector>

#include "control.h"

namespace winkit {

class ComboBox : public Control {
public:
    ComboBox(Container& parent, int left, int top, int width, bool sorted);

    int Count() const;
    int AddItem(const std::string& text);  // returns the index it took
    std::string Item(int index) const;
    // Every entry, in the list's order.
    std::vector<std::string> Items() const;
    void Clear();
    // Replaces every entry with items (sorted in, when the list is sorted). A long list goes in at
    // once: room for all of it is made first, and the control is drawn once, at the end. Each entry
    // takes the control longer the more it holds (hundreds of thousands take many seconds): between,
    // when given, runs every few dozen milliseconds of the fill, where the window may answer; what it
    // throws ends the fill there.
    void SetItems(const std::vector<std::string>& items, const std::function<void()>& between = nullptr);

    // -1 when no entry is selected (also after text was typed into the field).
    int ItemIndex() const;
    void SetItemIndex(int index);
    void SetText(const std::string& text) override;

    std::function<void()> OnChange;  // selection changed or text typed
    void Command(WORD code) override;
    HBRUSH CtlColor(HDC dc) override;

private:
    // A list message straight to the control's own procedure: nothing of ours needs to see it, and a
    // long list's fill sends one for each entry, which need not pass through our subclass procedure.
    LRESULT ListCall(UINT msg, WPARAM wParam, LPARAM lParam) const;
    int selected_ = -1;
};

}  // namespace winkit
