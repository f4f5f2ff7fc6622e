#include "script_reader.h"

#include <fcntl.h>
#include <io.h>
#include <stdint.h>
#include <stdlib.h>
#include <windows.h>

FILE* g_pScriptFile = nullptr;
char g_szScriptToken[SCRIPT_TOKEN_SIZE];
int g_nScriptToken = TOKEN_END;
float g_fScriptNumber = 0.0f;

namespace {

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Collects into a token buffer; what does not fit is dropped, the file is still read past it.
class TokenText {
 public:
  TokenText(char* buffer, size_t size) : buffer_(buffer), size_(size) { buffer_[0] = '\0'; }
  void add(int c) {
    if (length_ + 1 < size_) {
      buffer_[length_++] = static_cast<char>(c);
      buffer_[length_] = '\0';
    }
  }

 private:
  char* buffer_;
  size_t size_;
  size_t length_ = 0;
};

int Finish(int kind) {
  g_nScriptToken = kind;
  return kind;
}

void SkipToLineEnd(FILE* f) {
  int c;
  while ((c = getc(f)) != EOF && c != '\n') {
  }
}

}  // namespace

bool OpenScript(const char* path) {
  CloseScript();
  // Shared for deletion too: a script of a run cut off by the end of the process is deleted while
  // it is still open.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (descriptor == -1) {
    CloseHandle(file);
    return false;
  }
  g_pScriptFile = _fdopen(descriptor, "rb");
  if (!g_pScriptFile) _close(descriptor);
  return g_pScriptFile != nullptr;
}

void CloseScript() {
  if (g_pScriptFile) fclose(g_pScriptFile);
  g_pScriptFile = nullptr;
}

int ReadScriptToken() {
  g_szScriptToken[0] = '\0';
  FILE* f = g_pScriptFile;
  if (!f) return Finish(TOKEN_END);

  int c;
  for (;;) {
    c = getc(f);
    if (c == EOF) return Finish(TOKEN_END);
    if (IsBlank(c)) continue;
    if (c != '/') break;
    int next = getc(f);
    if (next == '/') {
      SkipToLineEnd(f);
      continue;
    }
    // A lone slash is dropped: the character after it counts as if the slash had not been there.
    if (next == EOF) return Finish(TOKEN_INVALID);
    if (IsBlank(next)) continue;
    c = next;
    break;
  }

  if (c == '"' || c == '#') {
    const int close = c;
    TokenText text(g_szScriptToken, SCRIPT_TOKEN_SIZE);
    int d;
    while ((d = getc(f)) != EOF && d != close) text.add(d);
    return Finish(close == '"' ? TOKEN_TEXT : TOKEN_HASH);
  }
  if (c == ',' || c == ';' || c == '{' || c == '}') return Finish(c);
  if (IsDigit(c) || c == '-' || c == '.') {
    char number[SCRIPT_TOKEN_SIZE];
    TokenText text(number, sizeof number);
    text.add(c);
    int d;
    // The character that ends a number is consumed with it.
    while ((d = getc(f)) != EOF && (IsDigit(d) || d == '.' || d == '-')) text.add(d);
    g_fScriptNumber = static_cast<float>(strtod(number, nullptr));
    return Finish(TOKEN_NUMBER);
  }
  if (IsLetter(c)) {
    TokenText text(g_szScriptToken, SCRIPT_TOKEN_SIZE);
    text.add(c);
    int d;
    while ((d = getc(f)) != EOF && (IsLetter(d) || IsDigit(d) || d == '.' || d == '_')) text.add(d);
    if (d != EOF) ungetc(d, f);
    return Finish(TOKEN_TEXT);
  }
  return Finish(TOKEN_INVALID);
}
