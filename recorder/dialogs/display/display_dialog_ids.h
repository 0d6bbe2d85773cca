// Resource ids of the display-condition dialogs (scales and colours, event comments, single-axis
// units). The recorder's resource script and the dialog classes both include this header.
#pragma once

// ---- Display conditions ----
#define IDD_RECORD_SCALE 377
#define IDC_SCALE_INPUT_FIRST 1051   // channel 1; channels 2..16: 1057 + 3 (i - 1)
#define IDC_SCALE_NAME_FIRST 1055    // + 3 i
#define IDC_SCALE_UNIT_FIRST 1056    // + 3 i
#define IDC_SCALE_MIN_FIRST 1879     // channel 1; channels 2..16: 1884 + 3 (i - 1)
#define IDC_SCALE_MAX_FIRST 1880     // channel 1; channels 2..16: 1885 + 3 (i - 1)
#define IDC_SCALE_COLOUR_FIRST 1883  // channel 1; channels 2..16: 1886 + 3 (i - 1)
#define IDC_SCALE_STEP_FIRST 1133    // + i
#define IDC_SCALE_GRID_FIRST 1861    // + i
#define IDC_SCALE_TIME_GRID 1471
#define IDC_SCALE_SET_FROM 1166
#define IDC_SCALE_SET_TO 1167
#define IDC_SCALE_FRAME 1929
#define IDC_SCALE_RANGE_LIMIT 1931
#define IDC_SCALE_GRID_ALL 1933
#define IDC_SCALE_GRID_NONE 1934
#define IDC_SCALE_SET 1937
#define IDC_SCALE_SET_MIN 1938
#define IDC_SCALE_SET_MAX 1939
#define IDC_SCALE_SET_STEP 1940
#define IDC_SCALE_REGISTRY_READ 1944
#define IDC_SCALE_REGISTRY_SAVE 1945
#define IDC_SCALE_FILE_READ 1946
#define IDC_SCALE_FILE_SAVE 1947
#define IDC_SCALE_PALETTE_FIRST 1956  // + k, k = 0..7
#define IDC_SCALE_CUSTOM_COLOUR 1974
#define IDC_SCALE_ALL_SAME_COLOUR 1975
#define IDC_SCALE_DEFAULT_COLOURS 1976
#define IDC_SCALE_PICK_FIRST 1978  // + k, k = 0..7

// ---- Event comments ----
#define IDD_EVENT_COMMENTS 449
#define IDC_EVENT_DRAW_TYPE_FIRST 2383  // + type, type = 0..4
#define IDC_EVENT_COMMENT_FIRST 2391    // + i, comments 1..20
#define IDC_EVENT_NOTE 2426
#define IDC_EVENT_LINE_COLOUR 2433
#define IDC_EVENT_SAVE 1759
#define IDC_EVENT_READ 1760
#define IDC_EVENT_CLEAR_MARKS 1761

// ---- Single-axis units ----
#define IDD_SINGLE_AXIS_UNITS 467
#define IDC_UNIT_FIRST 2657     // units 1..10: + i - 1
#define IDC_UNIT_ELEVENTH 2679  // units 11..20: + i - 11
#define IDC_UNIT_TITLE_LEFT 2677
#define IDC_UNIT_TITLE_RIGHT 2678
#define IDC_UNIT_NOTE 2699
#define IDC_UNIT_NOTE_GROUP 2700
#define IDC_UNIT_DEFAULTS 1759

// Labels and groups of the display conditions that the single-axis display disables.
#define IDC_SCALE_SET_GROUP 2010
#define IDC_SCALE_SET_CH_LABEL 2011
#define IDC_SCALE_SET_TILDE 2012
#define IDC_SCALE_SET_MIN_LABEL 2013
#define IDC_SCALE_SET_MAX_LABEL 2014
#define IDC_SCALE_SET_STEP_LABEL 2015
#define IDC_SCALE_FILES_GROUP 2016
#define IDC_SCALE_REGISTRY_GROUP 2017
#define IDC_SCALE_FILE_GROUP 2018
