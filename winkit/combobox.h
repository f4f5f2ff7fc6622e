#pragma once
// A drop-down list with an edit field, optionally kept sorted.
#include <functional>
#include <string>

#include "control.h"

namespace winkit {

class ComboBox : public Control {
public:
    ComboBox(Container& parent, int left, int top, int width, bool sorted);

    int Count() const;
    int AddItem(const std::string& text);  // returns the index it took
    std::string Item(int index) const;
    void Clear();

    // -1 when no entry is selected (also after text was typed into the field).
    int ItemIndex() const;
    void SetItemIndex(int index);
    void SetText(const std::string& text) override;

    std::function<void()> OnChange;  // selection changed or text typed
    void Command(WORD code) override;
    HBRUSH CtlColor(HDC dc) override;

private:
    int selected_ = -1;
};

}  // namespace winkit
