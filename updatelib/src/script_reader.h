#pragma once
#include <stdio.h>

// The token reader shared by the version file and the file lists. One reader per process: whoever
// opens a script makes it current in g_pScriptFile and closes it when done.
enum ScriptTokenKind {
  TOKEN_TEXT = 0,
  TOKEN_NUMBER = 1,
  TOKEN_END = 2,
  TOKEN_HASH = '#',
  TOKEN_COMMA = ',',
  TOKEN_SEMICOLON = ';',
  TOKEN_INVALID = '<',
  TOKEN_LBRACE = '{',
  TOKEN_RBRACE = '}',
};

#define SCRIPT_TOKEN_SIZE 100

extern FILE* g_pScriptFile;
extern char g_szScriptToken[SCRIPT_TOKEN_SIZE];  // text of the last token; longer texts keep their first 99 characters
extern int g_nScriptToken;
extern float g_fScriptNumber;

// Reads the next token of g_pScriptFile and returns its kind; TOKEN_END at the end, and again after it.
int ReadScriptToken();

// Opens a script for the reader (bytes as they are: only the true end of the file ends it).
// Returns false when the file cannot be opened.
bool OpenScript(const char* path);
// Closes the current script, if there is one.
void CloseScript();
