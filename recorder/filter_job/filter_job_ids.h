// Resource ids of the filter-design job: its bar and the filter-design parameter panel (plain
// defines, read by the resource compiler too).
#pragma once

#define IDD_FILTER_JOB_BAR 371
#define IDD_MAKE_FILTER_PARA 376

// Filter-design parameter panel.
#define IDC_MF_TYPE_FRAME 1849
#define IDC_MF_LOW_PASS 1591
#define IDC_MF_HIGH_PASS 1847
#define IDC_MF_NOTCH 1848
#define IDC_MF_RATE_LABEL 1141
#define IDC_MF_RATE 1134
#define IDC_MF_CUTOFF_LABEL 1851
#define IDC_MF_CUTOFF 1850
#define IDC_MF_BASE_GROUP 1597
#define IDC_MF_BASE_QUARTER 1594
#define IDC_MF_BASE_50 1853
#define IDC_MF_BASE_60 1854
#define IDC_MF_P_LABEL 1856
#define IDC_MF_P 1855
#define IDC_MF_Q_LABEL 1857
#define IDC_MF_Q 1133
#define IDC_MF_N_LABEL 1858
#define IDC_MF_N 1135
#define IDC_MF_COUNT_LABEL 1859
#define IDC_MF_COUNT 1166
#define IDC_MF_NOTE 1860
#define IDC_MF_PRINT 1845
