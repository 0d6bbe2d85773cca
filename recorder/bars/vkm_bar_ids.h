// Resource ids of the perspiration recording job's bars (the recorder's resource script uses
// them). The job bar's twelve buttons keep the recording bar's ids.
#pragma once

#define IDD_VKM_MEASURE_BAR 454

#define IDD_VKM_READOUT_BAR 457
#define IDC_VKM_SET_TIME 1811
#define IDC_VKM_RECORD_TIME 1812
#define IDC_VKM_VALUE1 1813  // 1813..1820: channels 1..8
#define IDC_VKM_YMAX_LABEL 2466
#define IDC_VKM_YMIN_LABEL 2467
#define IDC_VKM_YMAX_UP 1759
#define IDC_VKM_YMAX_DOWN 1760
#define IDC_VKM_YMIN_UP 1761
#define IDC_VKM_YMIN_DOWN 1762
#define IDC_VKM_COMMENT_LABEL 2484
#define IDC_VKM_COMMENT_TEXT 2483
#define IDC_VKM_COMMENT_UP 1764
#define IDC_VKM_COMMENT_DOWN 1763
#define IDC_VKM_EVENT_SET 1765
#define IDC_VKM_EVENT_DELETE 1766
#define IDC_VKM_DRAW_TYPE_LABEL 2486
#define IDC_VKM_DRAW_TYPE_TEXT 2485
#define IDC_VKM_DRAW_TYPE_UP 1768
#define IDC_VKM_DRAW_TYPE_DOWN 1767
#define IDC_VKM_EVENT_REDRAW 1770
#define IDC_VKM_CHANNELS_LABEL 1773
#define IDC_VKM_ALL 1774
#define IDC_VKM_RESET 1775
#define IDC_VKM_CHANNEL1 1776  // channels 2..8: 1792..1798
#define IDC_VKM_CHANNEL2 1792
