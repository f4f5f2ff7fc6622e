#include "network_timeouts.h"

#include "local_config.h"

namespace {

const char kSection[] = LOCAL_CONFIG_SECTION;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

DWORD ReadTimeout(const char* key, DWORD fallback, const char* iniPath) {
  char text[32];
  GetPrivateProfileStringA(kSection, key, "", text, sizeof text, iniPath);
  return TimeoutFromText(text, fallback);
}

}  // namespace

DWORD TimeoutFromText(const char* text, DWORD fallback) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  unsigned long long value = 0;
  const char* digits = p;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<unsigned>(*p - '0');
    if (value > 0xFFFFFFFFull) return fallback;
  }
  if (p == digits) return fallback;
  while (IsBlank(*p)) ++p;
  if (*p != '\0' || value == 0) return fallback;
  return static_cast<DWORD>(value);
}

NetworkTimeouts ReadNetworkTimeouts(const char* iniPath) {
  NetworkTimeouts timeouts;
  timeouts.connectMs = ReadTimeout("ConnectTimeoutMs", DEFAULT_CONNECT_TIMEOUT_MS, iniPath);
  timeouts.sendMs = ReadTimeout("SendTimeoutMs", DEFAULT_SEND_TIMEOUT_MS, iniPath);
  timeouts.receiveMs = ReadTimeout("ReceiveTimeoutMs", DEFAULT_RECEIVE_TIMEOUT_MS, iniPath);
  return timeouts;
}

DWORD LoginBoundMs(const NetworkTimeouts& timeouts) {
  const unsigned long long sum = static_cast<unsigned long long>(timeouts.connectMs) + timeouts.receiveMs;
  return sum < INFINITE ? static_cast<DWORD>(sum) : INFINITE - 1;
}
