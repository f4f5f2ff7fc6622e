// The six bracketed fields an outside caller gives drevan, and the rules that read and check them.
// No window and no library call here, so tests read command lines directly.
#pragma once

#include <windows.h>

#include <string>

// Longest value each text field may hold (the buffers keep one more place for the terminator).
const int kPathFieldLimit = 259;
const int kServerFieldLimit = 63;

// Field numbers, in the order in which the command line closes them.
enum CommandLineField { FieldPath, FieldProtocol, FieldIp, FieldPort, FieldId, FieldPass, FieldCount };

struct CommandLineFields {
  char path[kPathFieldLimit + 1];  // command line of the program started at the end
  int protocol;                    // 0 FTP, 1 HTTP
  char ip[kServerFieldLimit + 1];
  WORD port;  // 0: the module's default port
  char id[kServerFieldLimit + 1];
  char pass[kServerFieldLimit + 1];
  // A text field was longer than its buffer. It is not stored (a cut path would start another
  // program, a cut address reach another host), and the check turns it into a parameter error.
  bool overlongField;
};

// Receives each debugger message, without a line end.
typedef void (*DebugMessageWriter)(const char* message);

// Walks the command line once and stores every field it closes into fields, which should start
// zeroed; writes each stored field's debugger message (the password as eight asterisks).
void ParseFields(const char* commandLine, CommandLineFields& fields, DebugMessageWriter write);

// What may reach the debugger output of the whole command line: everything up to and including the
// fifth ">", then eight asterisks when anything follows it; a line with fewer ">" stays whole.
std::string MaskedCommandLine(const char* commandLine);

// Leading blanks, an optional sign, then decimal digits up to the first other character; no digits
// read as 0. Digits beyond 32 bits wrap around rather than stop.
int ReadDecimal(const char* text);

// The first reason, in checking order, why the fields do not allow an update.
enum ParameterProblem {
  ParametersUsable,
  ParameterFieldTooLong,  // no box of its own
  ParameterPathMissing,   // "Excutable File Path Not Found."
  ParameterIpMissing,     // "Update Server IP Address Not Found."
  ParameterBadProtocol,   // no box of its own
};
ParameterProblem CheckFields(const CommandLineFields& fields);
