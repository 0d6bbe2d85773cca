// Resource ids of the editing dialogs: their templates and the controls the code reaches.
// Included by the resource script, so only preprocessor definitions.
#pragma once

// ---- Templates ----
#define IDD_SMOOTHING 344
#define IDD_DIFFERENTIATION 346
#define IDD_INTEGRAL 347
#define IDD_CHANNEL_SELECT 357
#define IDD_TEXT_SAVE_TYPE 374
#define IDD_THINNING_SAVE 375
#define IDD_FOUR_OPERATIONS 379
#define IDD_CHANNEL_SORT 381
#define IDD_FIR_FILTER 387
#define IDD_CALC_EXECUTE 388
#define IDD_DETREND_REFERENCE 461
#define IDD_EDIT_PERMISSION 468

// ---- The 16-row channel table (check box, name, unit of each channel) ----
// Check box of channel c: 1051 for c = 0, 1057 + 3 (c - 1) otherwise; name 1055 + 3c; unit 1056 + 3c.
#define IDC_TABLE_CHECK_FIRST 1051
#define IDC_TABLE_INPUT_HEADING 1052
#define IDC_TABLE_NAME_HEADING 1053
#define IDC_TABLE_UNIT_HEADING 1054
#define IDC_TABLE_NAME_FIRST 1055
#define IDC_TABLE_UNIT_FIRST 1056

// ---- Shared parameter controls ----
#define IDC_EDIT_VALUE 1133
#define IDC_EDIT_COMBO 1134
#define IDC_EDIT_COMBO2 1135
#define IDC_EDIT_VALUE2 1166
#define IDC_EDIT_RATE_NAME 1413

// ---- Smoothing, differentiation, integral ----
#define IDC_SMOOTH_GROUP 1585
#define IDC_SMOOTH_QUADRATIC 1586
#define IDC_SMOOTH_AVERAGE 1587
#define IDC_SMOOTH_TYPE_GROUP 1588
#define IDC_SMOOTH_POINTS_LABEL 1589
#define IDC_OPERATION_GROUP 1604
#define IDC_DIFF_SPAN_LABEL 1605
#define IDC_INTEGRAL_PLAIN 1606
#define IDC_INTEGRAL_ABSOLUTE 1607
#define IDC_INTEGRAL_MOVING 1608
#define IDC_INTEGRAL_MOVING_ABSOLUTE 1609
#define IDC_INTEGRAL_TIME_LABEL 1610
#define IDC_INTEGRAL_TYPE_GROUP 1611

// ---- Channel choice and channel sort ----
#define IDC_SELECT_FIRST 1342  // option buttons "1" .. "16": 1342 .. 1357
#define IDC_SELECT_HEADING 1665
#define IDC_SORT_FIRST 2008  // sort number edits: 2008, then 2010 .. 2024
#define IDC_SORT_HEADING 2009

// ---- Constant arithmetic panel ----
#define IDC_READ_ONE_POINT 1760
#define IDC_READ_TWO_POINT_MEAN 1761
#define IDC_READ_SECTION_MEAN 1762
#define IDC_READ_SECTION_MIN 1763
#define IDC_READ_SECTION_MAX 1764
#define IDC_ARITH_NAME 1583
#define IDC_ARITH_UNIT 1584
#define IDC_ARITH_SELECT_CHANNEL 1979
#define IDC_ARITH_CHANNEL 1981
#define IDC_ARITH_CHANNEL_HEADING 1982
#define IDC_ARITH_CONSTANT_LABEL 1983
#define IDC_ARITH_ADD 1984  // option buttons + - x / : 1984 .. 1987
#define IDC_ARITH_SUBTRACT 1985
#define IDC_ARITH_MULTIPLY 1986
#define IDC_ARITH_DIVIDE 1987
#define IDC_ARITH_TYPE_GROUP 1988
#define IDC_ARITH_READ_GROUP 2479
#define IDC_ARITH_DIRECT_NOTE 2480
#define IDC_ARITH_NOTE 2701

// ---- Detrend reference and edit permission ----
#define IDC_OPTION_FIRST 2380  // first option button of both: 2380, then 2475, 2476
#define IDC_OPTION_SECOND 2475
#define IDC_OPTION_THIRD 2476
#define IDC_DETREND_ZERO_NOTE 2494
#define IDC_DETREND_START_NOTE 2495
#define IDC_DETREND_END_NOTE 2496
#define IDC_DETREND_NOTE 2497
#define IDC_PERMISSION_NOTE 2703
#define IDC_PERMISSION_GROUP 2704

// ---- Text export type and thinned save ----
#define IDC_RATE_LABEL 1140
#define IDC_RECORD_TIME_LABEL 1361
#define IDC_TEXT_WHOLE_PAGE 1825
#define IDC_TEXT_CURSOR_RANGE 1826
#define IDC_TEXT_RANGE_GROUP 1827
#define IDC_TEXT_COUNT 1828
#define IDC_TEXT_COUNT_LABEL 1830
#define IDC_TEXT_RAW 1831  // type option buttons 1831 .. 1833
#define IDC_TEXT_COMPRESSED 1832
#define IDC_TEXT_THINNED 1833
#define IDC_TEXT_THINNING_LABEL 1835
#define IDC_TEXT_THINNING_RANGE 1836
#define IDC_TEXT_TYPE_GROUP 1837
#define IDC_TEXT_NOTE 1838
#define IDC_THIN_RECORD_TIME 1839
#define IDC_THIN_CONDITIONS_GROUP 1841
#define IDC_THIN_SECONDS 1842
#define IDC_THIN_TARGET_GROUP 1843
#define IDC_THIN_TARGET_LABEL 1844
