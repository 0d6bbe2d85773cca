// Resource ids of the analysis dialogs kept here (the FIR filter dialog). Included by the
// resource script, so only preprocessor definitions.
#pragma once

#define IDD_FIR_FILTER 387

#define IDC_FIR_LOW_PASS 1591  // filter type option buttons 1591, 2073, 2074
#define IDC_FIR_HIGH_PASS 2073
#define IDC_FIR_NOTCH 2074
#define IDC_FIR_LOW_CUTOFF 1134
#define IDC_FIR_HIGH_CUTOFF 1135
#define IDC_FIR_BASE_QUARTER 1594  // notch base option buttons 1594, 2076, 2077
#define IDC_FIR_BASE_50 2076
#define IDC_FIR_BASE_60 2077
#define IDC_FIR_BASE_GROUP 1597
#define IDC_FIR_WIDTH 1133
#define IDC_FIR_WIDTH_LABEL 2079
#define IDC_FIR_HALF_WIDTH 1166
#define IDC_FIR_HALF_WIDTH_LABEL 2080
#define IDC_FIR_CHANNEL_GROUP 2071
#define IDC_FIR_FRAME 2081
#define IDC_FIR_NOTE 2082
