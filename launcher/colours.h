#pragma once
// The colours of the launcher's two windows.
#include "winkit.h"

constexpr winkit::Color kFaceColor = 14015715;   // (227, 220, 213)
constexpr winkit::Color kFieldColor = 15916757;  // (213, 222, 242)
constexpr winkit::Color kBarColor = 15443322;    // (122, 165, 235)
