/*
 * Turns the bracketed command line into CommandLineFields and judges it. ParseFields walks the
 * text once and hands each closed field, by its position, to StoreField. StoreField copies text
 * fields whole or refuses them, reads numbers with ReadDecimal and picks a default port.
 * CheckFields then names the first problem found, and MaskedCommandLine gives a copy of the raw
 * line fit for the debugger.
 */
#include "commandline.h"

#include <string.h>

namespace {

const char kMaskedPassword[] = "********";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Copies a field's text when it fits; an over-long text is refused whole, never cut.
bool StoreText(char* target, int limit, const std::string& text, CommandLineFields& fields) {
  // A text of exactly limit characters fits, because with its terminator it fills the limit + 1
  // buffer.
  if (text.size() > static_cast<size_t>(limit)) {
    fields.overlongField = true;
    return false;
  }
  memcpy(target, text.c_str(), text.size() + 1);
  return true;
}

void Write(DebugMessageWriter write, const std::string& message) {
  if (write) write(message.c_str());
}

void StoreField(int field, const std::string& text, CommandLineFields& fields, DebugMessageWriter write) {
  switch (field) {
    case FieldPath:
      if (StoreText(fields.path, kPathFieldLimit, text, fields)) Write(write, "PATH : " + std::string(fields.path));
      break;
    case FieldProtocol:
      fields.protocol = ReadDecimal(text.c_str());
      Write(write, "PROTOCOL : " + std::to_string(fields.protocol));
      break;
    case FieldIp:
      if (StoreText(fields.ip, kServerFieldLimit, text, fields)) Write(write, "IP : " + std::string(fields.ip));
      break;
    case FieldPort: {
      WORD port = static_cast<WORD>(ReadDecimal(text.c_str()));
      // The default depends on the protocol already stored, which works because the protocol field
      // closes before the port. For example, protocol 0 with "<>" gives 21, protocol 1 gives 80,
      // and any other protocol keeps 0.
      if (port == 0 && fields.protocol == 0) port = 21;
      if (port == 0 && fields.protocol == 1) port = 80;
      fields.port = port;
      Write(write, "PORT : " + std::to_string(fields.port));
      break;
    }
    case FieldId:
      if (StoreText(fields.id, kServerFieldLimit, text, fields)) Write(write, "ID : " + std::string(fields.id));
      break;
    case FieldPass:
      if (StoreText(fields.pass, kServerFieldLimit, text, fields))
        Write(write, std::string("PASS : ") + kMaskedPassword);
      break;
    default:
      break;
  }
}

}  // namespace

int ReadDecimal(const char* text) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  // For "-5", value becomes 5 and is then negated by unsigned wrap-around, so the cast back gives
  // -5 without signed overflow.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  unsigned int value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<unsigned int>(*p - '0');
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

void ParseFields(const char* commandLine, CommandLineFields& fields, DebugMessageWriter write) {
  int field = 0;
  std::string collected;
  bool collecting = false;
  for (const char* p = commandLine; *p; ++p) {
    // A second '<' before any '>' does not clear what was gathered, so "<ab<cd>" stores "abcd".
    // Text outside brackets is dropped.
    if (*p == '<') {
      collecting = true;
    } else if (*p == '>') {
      // Every '>' counts as a field, even one with no opening '<'. Fields past the sixth are
      // ignored.
      if (field < FieldCount) StoreField(field, collected, fields, write);
      ++field;
      collected.clear();
      collecting = false;
    } else if (collecting) {
      collected += *p;
    }
  }
}

std::string MaskedCommandLine(const char* commandLine) {
  int closers = 0;
  for (const char* p = commandLine; *p; ++p) {
    // The fifth '>' closes the ID field, so everything after it, the password, is replaced.
    if (*p == '>' && ++closers == 5) {
      std::string shown(commandLine, p + 1);
      if (p[1]) shown += kMaskedPassword;
      return shown;
    }
  }
  return commandLine;
}

ParameterProblem CheckFields(const CommandLineFields& fields) {
  // Checked in this order, an over-long field hides a missing path or address.
  if (fields.overlongField) return ParameterFieldTooLong;
  if (!fields.path[0]) return ParameterPathMissing;
  if (!fields.ip[0]) return ParameterIpMissing;
  if (fields.protocol != 0 && fields.protocol != 1) return ParameterBadProtocol;
  return ParametersUsable;
}
