// Resource ids of the bars beside the wave job bar: the vertical operation bar, the channel-select
// and auto-scale bar and its dialog of per-pane auto-scale channels. The recorder's resource
// script and the bar classes both include this header.
#pragma once

// ---- Operation bar ----
#define IDD_OPERATION_BAR 385
#define IDC_OPERATION_PAGE_LABEL 1128
#define IDC_OPERATION_PAGE_SCROLL 1127
#define IDC_OPERATION_QUARTER_LABEL 2044
#define IDC_OPERATION_QUARTER_SCROLL 1126
#define IDC_OPERATION_1 1113
#define IDC_OPERATION_2 1114
#define IDC_OPERATION_3 1115
#define IDC_OPERATION_4 1116
#define IDC_OPERATION_5 1117
#define IDC_OPERATION_6 1118
#define IDC_OPERATION_7 1120
#define IDC_OPERATION_8 1121

// ---- Channel-select and auto-scale bar ----
#define IDD_CH_SELECT_BAR 369
#define IDC_CHSEL_MULTI 2381
#define IDC_CHSEL_SINGLE 2380
#define IDC_CHSEL_UNIT 2474
#define IDC_CHSEL_SHOW_LABEL 1773
#define IDC_CHSEL_ALL 1774
#define IDC_CHSEL_RESET 1775
#define IDC_CHSEL_BOX1 1776
#define IDC_CHSEL_BOX2 1792  // channels 2..16: 1792 .. 1806
#define IDC_CHSEL_WIDEN_LABEL 1499
#define IDC_CHSEL_WIDEN 1134
#define IDC_CHSEL_AUTO_CHANNELS 2440
#define IDC_CHSEL_MAX_LABEL 2466
#define IDC_CHSEL_MAX_SPIN 2468
#define IDC_CHSEL_MIN_LABEL 2467
#define IDC_CHSEL_MIN_SPIN 2469
#define IDC_CHSEL_WHOLE_RECORD 1760

// ---- Per-pane auto-scale channels ----
#define IDD_AUTO_SCALE_CHANNELS 450
#define IDC_AUTOCH_ALL 1808
#define IDC_AUTOCH_RESET 1809
#define IDC_AUTOCH_BOX1 1807
#define IDC_AUTOCH_BOX2 1810  // channels 2..16: 1810 .. 1824
