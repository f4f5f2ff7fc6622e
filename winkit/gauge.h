#pragma once
// A bar gauge (progress bar), horizontal or vertical, without text.
#include "control.h"

namespace winkit {

class Gauge : public Control {
public:
    Gauge(Container& parent, int left, int top, int width, int height, bool vertical);
    void SetMax(int max);
    // Kept within 0..Max.
    void SetProgress(int progress);
    void SetColor(Color background) override;
    void SetBarColor(Color bar);

private:
    int max_ = 100;
    int progress_ = 0;
};

}  // namespace winkit
