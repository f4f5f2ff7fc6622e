#pragma once
#include <windows.h>

// The picture shown while the launcher comes up, drawn at run time.
HBITMAP MakeSplashBitmap(int width, int height);
