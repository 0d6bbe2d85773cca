// Resource ids of the data-list dialog (plain defines, read by the resource compiler too).
#pragma once

#define IDD_DATA_LIST_VIEW 458

#define IDC_DL_LIST 2488
#define IDC_DL_COMPUTE 1761
#define IDC_DL_TEXT_SAVE 1760
#define IDC_DL_HEADER 1762
#define IDC_DL_DELETE_SELECTED 1759
#define IDC_DL_SAVE 1764
#define IDC_DL_READ 1765
#define IDC_DL_CENTRE 1763
#define IDC_DL_UPPER_LEFT 1766
#define IDC_DL_UPPER_RIGHT 2492
#define IDC_DL_LOWER_LEFT 1767
#define IDC_DL_LOWER_RIGHT 2493
#define IDC_DL_SWATCH 2490
#define IDC_DL_DELETE_ALL 1768
