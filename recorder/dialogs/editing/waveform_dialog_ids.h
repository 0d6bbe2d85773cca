// Resource ids of the dialogs that build a new waveform in memory: channels added or dropped,
// channels of a second file merged in, the sampling rate changed, channels shifted in time,
// sine and sweep-sine channels generated. Included by the resource script, so only
// preprocessor definitions; the rows of the channel tables follow the formulas noted here.
#pragma once

// ---- Templates and images ----
#define IDB_TIME_BASE_FIGURE 314
#define IDD_CH_SYNTHESIS 326
#define IDD_SINE_WAVE 348
#define IDD_SWEEP_SINE 349
#define IDD_TIME_BASE_CORRECTION 358
#define IDD_RESAMPLING 359
#define IDD_NEW_FILE 386

// ---- New waveform from chosen channels ----
// Per row c: the create tick 2047 + c; the calibration edits x2, y2, x1, y1 are 1133, 1135,
// 1134, 1136 on row 0, 1137 + 4 (c - 1) + 0..3 on rows 1..10, 1177, 1180, 1181, 1182 on row
// 11 and 1183 + 4 (c - 12) + 0..3 on rows 12..15.
#define IDC_NEW_FILE_CREATE_HEADING 2046
#define IDC_NEW_FILE_CREATE_FIRST 2047
#define IDC_NEW_FILE_VOLTS_HEADING2 1178
#define IDC_NEW_FILE_VOLTS_HEADING1 1179
#define IDC_NEW_FILE_SCALE_HEADING2 2064
#define IDC_NEW_FILE_SCALE_HEADING1 2065
#define IDC_NEW_FILE_POINT2_GROUP 2066
#define IDC_NEW_FILE_POINT1_GROUP 2067
#define IDC_NEW_FILE_NOTE 2068

// ---- Channel synthesis from a second file ----
// Right table, row c: synthesis tick, input check, name, unit = 1107..1110 on row 0 and
// 1122 + 4 (c - 1) + 0..3 on rows 1..15.
#define IDC_SYNTH_READ_FILE 1046
#define IDC_SYNTH_FILE_NAME 1047
#define IDC_SYNTH_FILE_LABEL 1048
#define IDC_SYNTH_LEFT_GROUP 1102
#define IDC_SYNTH_TICK_HEADING 1103
#define IDC_SYNTH_INPUT_HEADING 1104
#define IDC_SYNTH_NAME_HEADING 1105
#define IDC_SYNTH_UNIT_HEADING 1106
#define IDC_SYNTH_RIGHT_FIRST 1107
#define IDC_SYNTH_RIGHT_GROUP 1111
#define IDC_SYNTH_RIGHT_SECOND 1122

// ---- Resampling ----
#define IDC_RESAMPLE_RATE_COMBO 1134
#define IDC_RESAMPLE_CURRENT_LABEL 1140
#define IDC_RESAMPLE_CURRENT_RATE 1141
#define IDC_RESAMPLE_NOTE 1707
#define IDC_RESAMPLE_CONDITION_GROUP 1708
#define IDC_RESAMPLE_CHOICE_GROUP 1709
#define IDC_RESAMPLE_CHOICE_LABEL 1710

// ---- Time-base correction ----
// Correction tick of channel c: 1102 + 3c.
#define IDC_TIME_BASE_TICK_HEADING 1694
#define IDC_TIME_BASE_CLEAR_TICKS 1695
#define IDC_TIME_BASE_TABLE_GROUP 1696
#define IDC_TIME_BASE_SECONDS 1697
#define IDC_TIME_BASE_SECONDS_GROUP 1698
#define IDC_TIME_BASE_SECONDS_UNIT 1699
#define IDC_TIME_BASE_LATER 1700
#define IDC_TIME_BASE_EARLIER 1701
#define IDC_TIME_BASE_DIRECTION_GROUP 1702
#define IDC_TIME_BASE_FIGURE 1703
#define IDC_TIME_BASE_FIGURE_TITLE 1704
#define IDC_TIME_BASE_NOTE 1705
#define IDC_TIME_BASE_TICK_FIRST 1102
#define IDC_TIME_BASE_EXAMPLE 2207

// ---- Sine and sweep-sine generation ----
#define IDC_GEN_CHANNEL_NAME 1583
#define IDC_GEN_CHANNEL_UNIT 1584
#define IDC_SINE_OVERLAY 1612
#define IDC_SINE_RESTORE 1613
#define IDC_GEN_POSITION 1614
#define IDC_GEN_CHANNEL 1615
#define IDC_GEN_UPPER_LIMIT 1617
#define IDC_GEN_POSITION_SPIN 1623
#define IDC_SINE_PHASE_RANGE 1624
#define IDC_SINE_GROUP 1625
#define IDC_SWEEP_GROUP 1626
#define IDC_SWEEP_START 1627
#define IDC_SWEEP_END 1628
#define IDC_SWEEP_RANGE_FROM 1630
#define IDC_SWEEP_RANGE_GROUP 1631
#define IDC_SINE_FREQUENCY 1133
#define IDC_SINE_PHASE 1135
#define IDC_GEN_AMPLITUDE 1166
