// Written in UTF-8 and compiled with -fexec-charset=CP949, so every literal below holds the bytes
// the Korean system code page shows.
#include "texts.h"

const char kProtocolLabelFormat[] = "프로토콜 : %s";
const char kServerLabelFormat[] = "서버주소 : %s";
const char kVersionLabelFormat[] = "프로그램 버전 : %d.%d.%d";
const char kFileNameLabelFormat[] = "파일이름 : %s";
// Sizes are unsigned 32-bit counts: files of 2 GB and more must not show as negative.
const char kFileBeginSizeFormat[] = "파일크기 : %u Bytes  (받은크기 : %u Bytes)";
const char kFileProgressSizeFormat[] = "파일크기 : %u / %u Bytes";
const char kFileDoneLineFormat[] = "파일받음 : %s (%u Bytes)";
const char kErrorLineFormat[] = "에러 발생 : %d";
const char kConnectingLine[] = "접속 중입니다.";
const char kConnectedLine[] = "연결 성공입니다.";
const char kConnectFailedLine[] = "연결 실패입니다.";
const char kDisconnectedLine[] = "연결 종료 입니다.";
const char kSucceededLine[] = "업데이트 작업이 성공적으로 종료했습니다.";
const char kFailedLine[] = "업데이트에 실패하여 작업이 종료되었습니다.";
const char kStartFailedLine[] = "업데이트작업 시작에 실패하였습니다.";
