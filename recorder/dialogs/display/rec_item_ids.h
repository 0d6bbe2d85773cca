// Resource ids of the recording-condition sheet's recording-items page. The recorder's resource
// script and the page class both include this header.
#pragma once

#define IDD_REC_ITEMS 328
#define IDC_ITEMS_INPUT_FIRST 1051  // channel 1; channel k = 2..16: 1051 + 3 k
#define IDC_ITEMS_NAME_FIRST 1055   // + 3 (k - 1)
#define IDC_ITEMS_UNIT_FIRST 1056   // + 3 (k - 1)
#define IDC_ITEMS_CHANNEL_COUNT 1133
#define IDC_ITEMS_RATE 1134
#define IDC_ITEMS_HOURS 1135
#define IDC_ITEMS_HOURS_SPIN 1138
#define IDC_ITEMS_RATE_LABEL 1141
#define IDC_ITEMS_MINUTES_SPIN 1142
#define IDC_ITEMS_SECONDS_SPIN 1143
#define IDC_ITEMS_RESET_HOURS 1148
#define IDC_ITEMS_RESET_MINUTES 1149
#define IDC_ITEMS_RESET_SECONDS 1150
#define IDC_ITEMS_MAX_HOURS 1151
#define IDC_ITEMS_RESET_ALL 1157
#define IDC_ITEMS_SET_ALL 1158
#define IDC_ITEMS_CLEAR_NAMES 1159
#define IDC_ITEMS_CLEAR_UNITS 1160
#define IDC_ITEMS_SAVE_FILE 1161
#define IDC_ITEMS_LOAD_FILE 1162
#define IDC_ITEMS_NOTE 1164
#define IDC_ITEMS_MONITOR_WIDTH 1165
#define IDC_ITEMS_MINUTES 1166
#define IDC_ITEMS_SECONDS 1167
#define IDC_ITEMS_MAX_MINUTES 1168
#define IDC_ITEMS_MAX_SECONDS 1169
