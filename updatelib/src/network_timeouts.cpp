#include "network_timeouts.h"

#include "local_config.h"

namespace {

const char kSection[] = LOCAL_CONFIG_SECTION;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

DWORD ReadTimeout(const char* key, DWORD fallback, const char* iniPath) {
  // Room for far more than any usable value: a value that fills it was cut, and what is left of it is
  // not what the operator wrote.
  char text[64];
  const DWORD length = GetPrivateProfileStringA(kSection, key, "", text, sizeof text, iniPath);
  if (length >= sizeof text - 1) return fallback;
  return TimeoutFromText(text, fallback);
}

}  // namespace

DWORD TimeoutFromText(const char* text, DWORD fallback) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  DWORD value = 0;
  const char* digits = p;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<DWORD>(*p - '0');
    if (value > MAX_TIMEOUT_MS) return fallback;
  }
  if (p == digits) return fallback;
  while (IsBlank(*p)) ++p;
  if (*p != '\0' || value < MIN_TIMEOUT_MS) return fallback;
  return value;
}

NetworkTimeouts ReadNetworkTimeouts(const char* iniPath) {
  NetworkTimeouts timeouts;
  timeouts.connectMs = ReadTimeout("ConnectTimeoutMs", DEFAULT_CONNECT_TIMEOUT_MS, iniPath);
  timeouts.sendMs = ReadTimeout("SendTimeoutMs", DEFAULT_SEND_TIMEOUT_MS, iniPath);
  timeouts.receiveMs = ReadTimeout("ReceiveTimeoutMs", DEFAULT_RECEIVE_TIMEOUT_MS, iniPath);
  return timeouts;
}
