// Resource ids of the recording-condition sheet's calibration page. The recorder's resource
// script and the page class both include this header. The rows' check boxes, names and units
// have the recording-items page's ids (rec_item_ids.h).
#pragma once

#define IDD_REC_CALIBRATION 330
#define IDB_CAL_POINTS 313
#define IDC_CAL_P2_VOLT_FIRST 1182   // row k (0..15): + 2 k
#define IDC_CAL_P2_SCALE_FIRST 1183  // row k (0..15): + 2 k
#define IDC_CAL_P1_VOLT_ROW1 1133
#define IDC_CAL_P1_VOLT_ROW2 1134
#define IDC_CAL_P1_VOLT_ROW3 1137  // rows 3..16: + 2 (k - 2), k from 0
#define IDC_CAL_P1_SCALE_ROW1 1135
#define IDC_CAL_P1_SCALE_ROW2 1136  // rows 2..16: + 2 (k - 1), k from 0
#define IDC_CAL_TARGET_P2 1216
#define IDC_CAL_TARGET_P1 1217
#define IDC_CAL_FROM 1218
#define IDC_CAL_TO 1219
#define IDC_CAL_SET_VOLT 1220
#define IDC_CAL_SET_SCALE 1221
#define IDC_CAL_VOLT_VALUE 1166
#define IDC_CAL_SCALE_VALUE 1167
#define IDC_CAL_LOAD_TEMPORARY 1222
#define IDC_CAL_SAVE_TEMPORARY 1223
#define IDC_CAL_LOAD_FILE 1224
#define IDC_CAL_SAVE_FILE 1225
#define IDC_CAL_PICTURE 1226
