#pragma once
#include <string.h>

// Copies a caller's text into a fixed field; a null text counts as empty. False (and the field left
// as it was) when the text does not fit.
inline bool CopyFieldText(char* field, size_t fieldSize, const char* text) {
  if (!text) text = "";
  size_t length = strlen(text);
  if (length >= fieldSize) return false;
  memmove(field, text, length + 1);
  return true;
}

// The same, cutting what does not fit (for constructors, which cannot fail).
inline void CopyFieldTextCut(char* field, size_t fieldSize, const char* text) {
  if (!text) text = "";
  size_t length = strlen(text);
  if (length >= fieldSize) length = fieldSize - 1;
  memmove(field, text, length);
  field[length] = '\0';
}
