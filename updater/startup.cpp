/*
 * Runs drevan from launch to the progress window. WinMain makes both protocol modules, logs the
 * masked command line, parses it into the shared globals, checks them, connects the chosen module
 * and opens the progress window, whose threads end the process. ParseCommandLine and
 * CheckParameters pass the globals through CommandLineFields so that the rules in commandline.cpp
 * apply to them.
 */
#include "startup.h"

#include <string.h>

#include <new>

#include "commandline.h"
#include "progressdialog.h"
#include "resource.h"
#include "state.h"
#include "targetprogram.h"

void ShowErrorBox(const char* text) { MessageBoxA(nullptr, text, "error", MB_OK | MB_ICONERROR); }

void CreateUpdateModules() {
  // The array is indexed by protocol number, and PROTOCOL, once checked to be 0 or 1, picks the
  // entry directly.
  UpdateModules[UPDATE_PROTOCOL_FTP] = new (std::nothrow) CKVFtpUpdateModule();
  UpdateModules[UPDATE_PROTOCOL_HTTP] = new (std::nothrow) CKVHttpUpdateModule();
}

namespace {
void WriteDebugMessage(const char* message) { OutputDebugStringA(message); }
}  // namespace

void ParseCommandLine(const char* commandLine) {
  CommandLineFields fields = {};
  ParseFields(commandLine, fields, WriteDebugMessage);
  memcpy(PATH, fields.path, sizeof PATH);
  PROTOCOL = fields.protocol;
  memcpy(IP, fields.ip, sizeof IP);
  PORT = fields.port;
  memcpy(ID, fields.id, sizeof ID);
  memcpy(PASS, fields.pass, sizeof PASS);
  FieldTooLong = fields.overlongField;
  // Only this local copy is wiped, with a call the compiler keeps. The global PASS holds the
  // password for Connect.
  SecureZeroMemory(fields.pass, sizeof fields.pass);
}

int CheckParameters() {
  CommandLineFields fields = {};
  memcpy(fields.path, PATH, sizeof PATH);
  fields.protocol = PROTOCOL;
  memcpy(fields.ip, IP, sizeof IP);
  fields.overlongField = FieldTooLong;
  switch (CheckFields(fields)) {
    case ParametersUsable:
      return 1;
    case ParameterPathMissing:
      ShowErrorBox("Excutable File Path Not Found.");
      return 0;
    case ParameterIpMissing:
      ShowErrorBox("Update Server IP Address Not Found.");
      return 0;
    case ParameterFieldTooLong:
    case ParameterBadProtocol:
      // These two show no box of their own, only WinMain's general parameter message.
      return 0;
  }
  return 0;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  // A null command line reads as empty, which fails as a missing path.
  const char* line = commandLine ? commandLine : "";
  AppInstance = instance;
  CreateUpdateModules();
  // Both modules must exist before the protocol is known, and a failed allocation ends the program
  // silently.
  if (!UpdateModules[UPDATE_PROTOCOL_FTP] || !UpdateModules[UPDATE_PROTOCOL_HTTP]) return 0;

  OutputDebugStringA(MaskedCommandLine(line).c_str());
  ParseCommandLine(line);
  if (!CheckParameters()) {
    ShowErrorBox("parameter is wrong !!");
    return 0;
  }
  if (!UpdateModules[PROTOCOL]->Connect(IP, PORT, ID, PASS)) {
    ShowErrorBox("connection failed");
    return 0;
  }
  // The process ends inside the progress or retry window. Coming back here means that the window never
  // opened, or that it went while another thread ends the process: that end is the only one.
  DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_PROGRESS), nullptr, UpdateDlgProc, 0);
  StopHereIfEnding();
  return 0;
}
