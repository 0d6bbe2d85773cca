// Resource ids of the setup program.
#pragma once

#define IDM_ABOUTBOX 0x0010
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_SETUP_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_BANNER 130
#define IDC_BANNER 1000
#define IDC_NOTES 1002
