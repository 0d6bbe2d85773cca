// Resource ids of the frequency-analysis job: its two bars and the frequency analysis dialog
// (plain defines, read by the resource compiler too).
#pragma once

#define IDD_FREQ_OPERATION 334
#define IDD_FREQ_JOB_BAR 365
#define IDD_FREQ_GRAPH_BAR 462

// Frequency-graph operation bar.
#define IDC_FGRAPH_CHANNEL_LABEL 2652
#define IDC_FGRAPH_CHANNEL_FIRST 2380
#define IDC_FGRAPH_RUN 1760
#define IDC_FGRAPH_FREQ_LABEL 2653
#define IDC_FGRAPH_WIDER 1759
#define IDC_FGRAPH_NARROWER 1761
#define IDC_FGRAPH_AUTO_SCALE 1764
#define IDC_FGRAPH_PERCENT 2146

// Frequency analysis dialog.
#define IDC_FREQ_CHANNEL_GROUP 1358
#define IDC_FREQ_CHANNEL_FIRST 1342
#define IDC_FREQ_NAME_FIRST 1055
#define IDC_FREQ_REC_HOURS 1359
#define IDC_FREQ_REC_MINUTES 1360
#define IDC_FREQ_REC_SECONDS 1133
#define IDC_FREQ_START_H 1135
#define IDC_FREQ_START_M 1136
#define IDC_FREQ_START_S 1137
#define IDC_FREQ_START_MS 1138
#define IDC_FREQ_END_H 1139
#define IDC_FREQ_END_M 1140
#define IDC_FREQ_END_S 1141
#define IDC_FREQ_END_MS 1142
#define IDC_FREQ_SPIN_START_H 1373
#define IDC_FREQ_SPIN_START_M 1376
#define IDC_FREQ_SPIN_START_S 1374
#define IDC_FREQ_SPIN_END_H 1375
#define IDC_FREQ_SPIN_END_M 1377
#define IDC_FREQ_SPIN_END_S 1378
#define IDC_FREQ_RESET_START_H 1369
#define IDC_FREQ_RESET_END_H 1383
#define IDC_FREQ_WHOLE_RECORD 1368
#define IDC_FREQ_CALC_TYPE 1134
#define IDC_FREQ_OVERLAP 1165
#define IDC_FREQ_WINDOW 1166
#define IDC_FREQ_MEM_ORDER 1396
#define IDC_FREQ_RECOMMENDED 1394
#define IDC_FREQ_POINTS 1167
#define IDC_FREQ_MODE_RANGE 1399
#define IDC_FREQ_MODE_WIDTH 1400
#define IDC_FREQ_MODE_COUNT 1401
#define IDC_FREQ_COUNT_LIST 1403
#define IDC_FREQ_WIDTH 1405
#define IDC_FREQ_COUNT 1281
#define IDC_FREQ_WIDTH_POINTS 1407
#define IDC_FREQ_WIDTH_RANGE 1408
#define IDC_FREQ_N 1412
#define IDC_FREQ_PERIOD 1413
#define IDC_FREQ_SEGMENT 1414
#define IDC_FREQ_MAX_FREQ 1311
#define IDC_FREQ_RESOLUTION 1416
#define IDC_FREQ_NOTE 1425

// The wavelet analysis: its conditions dialog (with the LF/HF trend channels) and the window of
// the map it computes.
#define IDD_GABOR_WAVELET 470
#define IDD_GABOR_MAP 471
#define IDC_GABOR_CHANNEL_FIRST 4100
#define IDC_GABOR_START_H 4120
#define IDC_GABOR_START_M 4121
#define IDC_GABOR_START_S 4122
#define IDC_GABOR_LINES 4123
#define IDC_GABOR_PITCH 4124
#define IDC_GABOR_SPAN 4125
#define IDC_GABOR_OCTAVES 4126
#define IDC_GABOR_SUBDIVISIONS 4127
#define IDC_GABOR_LOWEST 4128
#define IDC_GABOR_HIGHEST 4129
// The LF/HF trend channels beside them: each a list of "なし" and the channels 1 to 16; the LF
// and HF bands they sum (shown only: the band range dialog of the frequency job sets them).
#define IDC_GABOR_TREND_LF 4130
#define IDC_GABOR_TREND_HF 4131
#define IDC_GABOR_TREND_RATIO 4132
#define IDC_GABOR_TREND_RUN 4133
#define IDC_GABOR_TREND_LF_BAND 4134
#define IDC_GABOR_TREND_HF_BAND 4135
