#pragma once
// A status bar along the bottom of its parent: one simple text, or panels.
#include <string>
#include <vector>

#include "control.h"

namespace winkit {

class StatusBar : public Control {
public:
    explicit StatusBar(Container& parent, int height = 19);

    void SetSimpleText(const std::string& text);  // switches to the one-text form

    // Panel widths; -1 for the last one takes the rest of the width.
    void SetPanels(const std::vector<int>& widths);
    void SetPanelText(int panel, const std::string& text);

    void SetColor(Color c) override;
};

}  // namespace winkit
