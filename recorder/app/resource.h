// Resource ids of the recorder program.
#pragma once

#include "../bars/recording_bar_ids.h"

#define IDR_RECORDER_FRAME 128  // menu, accelerators, icon and document string of the frame
#define IDD_ABOUTBOX 100
#define IDS_OLE_INIT_FAILED 100
#define IDS_SOCKETS_INIT_FAILED 104
#define IDC_ABOUT_ICON 1000
#define IDB_LAMP_YELLOW 315
#define IDB_LAMP_GREY 316
#define IDB_LAMP_LIGHTBLUE 317
#define IDB_LAMP_BLUE 318
#define IDB_LAMP_RED 319
#define IDB_LAMP_GREEN 320
#define IDS_NO_BOARD 62400
#define IDS_MONITOR_QUESTION 62401
#define ID_ANALOG_RECORDING 32773
#define ID_WAVE_DISPLAY 32776
#define ID_BOARD_INFO 32779
#define ID_SERIAL_PORT_SETTINGS 32782
#define ID_PERSPIRATION_RECORDING_AD 32785
#define ID_PERSPIRATION_RECORDING_SERIAL 32786
