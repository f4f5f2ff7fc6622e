#pragma once
// Data sources that a test gives the program for itself (DorrowRun::AddDataSources), as sections of an ODBC set-up.
#include <string>

// SQLite on the test environment's game database ("Meridal"'s file), waiting two minutes for a lock where "Meridal"
// waits five seconds: a driver that ignores the statement time-out and a request to stop, and whose own wait is far
// longer than the program's time limit.
constexpr const char* kLongWaitSource = "MeridalLongWait";
std::string LongWaitSource();

// PostgreSQL's driver at a server on that port of 127.0.0.1 (one that takes the connection and never answers, say).
constexpr const char* kUnansweredSource = "Unanswered";
std::string UnansweredSource(int port);
