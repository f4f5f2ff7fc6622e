/*
 * Reads the network library's last reply text for the calling thread and copies it into the
 * caller's room, keeping its beginning when it is longer. A second path keeps one reply per thread
 * that a later take returns once and then clears. Because the slot is thread_local, a reply handed
 * over is only seen by a take on the same thread.
 */
#include "server_reply.h"

#include <string.h>
#include <windows.h>
#include <wininet.h>

#include <memory>

#include "pallix.h"

namespace {

struct HandedOver {
  bool present;
  char text[UPDATE_TEXT_SIZE];
};
thread_local HandedOver handedOver = {false, ""};

// size must be at least 1; strncpy leaves a longer text unterminated, so the last byte is set
// here.
void CopyCut(char* out, size_t size, const char* text) {
  strncpy(out, text, size - 1);
  out[size - 1] = '\0';
}

}  // namespace

bool LastServerReply(char* out, size_t size) {
  DWORD code = 0;
  DWORD length = static_cast<DWORD>(size);
  out[0] = '\0';
  if (InternetGetLastResponseInfoA(&code, out, &length)) return out[0] != '\0';
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  // After the failed call, length holds the size the library needs; one more byte leaves room for
  // the terminator.
  std::unique_ptr<char[]> whole(new char[length + 1]);
  DWORD wholeLength = length + 1;
  if (!InternetGetLastResponseInfoA(&code, whole.get(), &wholeLength)) return false;
  CopyCut(out, size, whole.get());
  return out[0] != '\0';
}

void HandOverServerReply(const char* reply) {
  handedOver.present = true;
  CopyCut(handedOver.text, sizeof handedOver.text, reply);
}

bool TakeHandedOverReply(char* out, size_t size) {
  if (!handedOver.present) return false;
  handedOver.present = false;
  CopyCut(out, size, handedOver.text);
  return true;
}
