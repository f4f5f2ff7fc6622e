#pragma once

// What SetLastErrorMsg records (its type, kept in m_nLastErrorType). The library itself records only
// codes; a caller's text is for programs that use the modules.
#define LAST_ERROR_NONE 0
#define LAST_ERROR_TEXT 1  // the text as the caller gives it, with code 0
#define LAST_ERROR_CODE 2  // a system or network library code; its text comes from the system or the server
