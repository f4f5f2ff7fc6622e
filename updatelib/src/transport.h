#pragma once
#include "pallix.h"

// What the two transports do alike, with the values in which they differ.
struct Transport {
  const char* agent;            // given to the network library
  DWORD service;                // INTERNET_SERVICE_FTP or INTERNET_SERVICE_HTTP
  WORD defaultPort;             // taken when the module's port is 0
  const char* checkFailedText;  // the box when the check of a version file left by an earlier check fails
};

extern const Transport kFtpTransport;
extern const Transport kHttpTransport;

// Connect with arguments: stores them (refusing any that would not fit) and connects through the
// module's own Connect.
int ConnectModuleAs(CKVUpdateModule& module, char* host, WORD port, char* user, char* password);
// Connect without arguments: opens the network library and connects `connection` (the transport's member).
int ConnectModule(CKVUpdateModule& module, HINTERNET& connection, const Transport& transport);
void DisconnectModule(CKVUpdateModule& module, HINTERNET& connection);
// The version check on the calling thread, then the worker thread when the server offers a newer version.
int StartModuleUpdate(CKVUpdateModule& module, UPDATE_CALLBACK_FUNC callback, char* versionFile,
                      const Transport& transport);
