// Resource and control ids of drevan (shared by the .rc file and the code).
#pragma once

#define IDI_DREVAN 101
#define IDD_PROGRESS 102
#define IDD_RETRY 103

// Progress window (dialog 102)
#define IDC_STATUS_LIST 1000
#define IDC_FILE_NAME 1001
#define IDC_PROGRESS_BAR 1002
#define IDC_FILE_SIZE 1003
#define IDC_PROTOCOL 1004
#define IDC_SERVER 1005
#define IDC_VERSION 1006

// Retry window (dialog 103)
#define IDC_RETRY 1003
#define IDC_CANCEL_UPDATE 1004
#define IDC_COUNTDOWN 1005
#define IDC_QUESTION 1006
