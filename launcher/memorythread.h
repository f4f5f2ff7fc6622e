#pragma once
class TForm1;
// Starts one memory-pressure run on a thread of its own, running at once and kept by nobody; its success or
// failure is reported to `form` on the user-interface thread.
void StartFreeAll(TForm1* form);
