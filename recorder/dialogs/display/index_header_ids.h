// Resource ids of the header dialog of the index data. The recorder's resource script and the
// dialog class both include this header.
#pragma once

#define IDD_INDEX_HEADER 460
#define IDC_INDEX_NUMBER 2031
#define IDC_INDEX_NUMBER_SPIN 2041
#define IDC_INDEX_DATE 2378
#define IDC_INDEX_TIME 2379
#define IDC_INDEX_SET_NOW 1759
#define IDC_INDEX_ANALYST 2040
#define IDC_INDEX_CLEAR_ANALYST 1760
#define IDC_INDEX_COMMENT 1133
#define IDC_INDEX_CLEAR_COMMENT 1761
