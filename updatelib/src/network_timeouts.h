#pragma once
#include <windows.h>

// How long a module waits on its server before a step counts as failed. The installation's operator
// may set them in kv_update.ini, section "UPDATE_DATA", in milliseconds; a missing or unusable value
// (anything but a whole number from MIN_TIMEOUT_MS to MAX_TIMEOUT_MS) gives the default.
struct NetworkTimeouts {
  DWORD connectMs;  // "ConnectTimeoutMs": reaching the server
  DWORD sendMs;     // "SendTimeoutMs": handing a request to it
  DWORD receiveMs;  // "ReceiveTimeoutMs": each wait for its answer or for more data
};

#define DEFAULT_CONNECT_TIMEOUT_MS 30000
#define DEFAULT_SEND_TIMEOUT_MS 30000
#define DEFAULT_RECEIVE_TIMEOUT_MS 30000

// Below a second a working server on a slow line fails every time; above ten minutes a time-out no
// longer stands between the user and a server that never answers.
#define MIN_TIMEOUT_MS 1000
#define MAX_TIMEOUT_MS 600000

// A setting's text as milliseconds: decimal digits only, with blanks around them allowed, within the
// range above; any other text gives fallback.
DWORD TimeoutFromText(const char* text, DWORD fallback);

// The time-outs in the INI file at iniPath.
NetworkTimeouts ReadNetworkTimeouts(const char* iniPath);
