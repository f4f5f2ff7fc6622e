// Texts of drevan's progress window that the program sets at run time. They are stored in code
// page 949 (the Korean system code page) and shown through the single-byte text functions.
#pragma once

extern const char kProtocolLabelFormat[];     // label 1004, with "FTP" or "HTTP"
extern const char kServerLabelFormat[];       // label 1005, with the server address
extern const char kVersionLabelFormat[];      // label 1006, event 5
extern const char kFileNameLabelFormat[];     // label 1001, event 6
extern const char kFileBeginSizeFormat[];     // label 1003, event 6
extern const char kFileProgressSizeFormat[];  // label 1003, event 7
extern const char kFileDoneLineFormat[];      // status line, event 8
extern const char kErrorLineFormat[];         // status line, event 4
extern const char kConnectingLine[];          // status line, event 0
extern const char kConnectedLine[];           // status line, event 1
extern const char kConnectFailedLine[];       // status line, event 2
extern const char kDisconnectedLine[];        // status line, event 3
extern const char kSucceededLine[];           // status line, event 9
extern const char kFailedLine[];              // status line, event 10
extern const char kStartFailedLine[];         // status line when an update cannot be started
