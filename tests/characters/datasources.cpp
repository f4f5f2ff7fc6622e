/*
 * Writes each data source as odbc.ini section text: a "[Name]" line, then one Key=Value line per
 * setting.
 */
#include "datasources.h"

#include "paths.h"

std::string LongWaitSource() {
  return std::string("[") + kLongWaitSource + "]\nDriver=SQLite3\nDatabase=" + testkit::Env("KIT_MERIDAL_DB") +
         "\nTimeout=120000\nStepAPI=1\n";
}

std::string UnansweredSource(int port) {
  return std::string("[") + kUnansweredSource +
         "]\nDriver=PostgreSQL ANSI\nServername=127.0.0.1\nPort=" + std::to_string(port) + "\nDatabase=meridal\n";
}
