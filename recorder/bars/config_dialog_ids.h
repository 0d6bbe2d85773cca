// Resource and control ids of the "Config" menu's dialogs: the serial-port settings and the
// board information.
#pragma once

#define IDD_SERIAL_PORT_SETTINGS 448
#define IDC_SERIAL_PORT_COMBO 2381
#define IDC_SERIAL_PORT_TITLE 2382
#define IDC_SERIAL_PORT_GUIDE 2383
#define IDC_SERIAL_PORT_NOTE 2384
#define IDC_SERIAL_PORT_CONDITIONS 2385
#define IDC_SERIAL_PORT_STATUS 2470
#define IDC_SERIAL_PORT_PICTURE 2481
#define IDC_SERIAL_PORT_CHECK 1759

#define IDD_BOARD_INFO 324
#define IDC_BOARD_NAME 1038
#define IDC_BOARD_KIND 1039
#define IDC_BOARD_CHANNELS 1040
#define IDC_BOARD_RANGE 1041
