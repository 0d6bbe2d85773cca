// Resource ids of the experiment-comment page of both recording-condition sheets. The
// recorder's resource script and the page class both include this header.
#pragma once

#define IDD_REC_COMMENT 384
#define IDC_COMMENT_NUMBER 2031
#define IDC_COMMENT_NUMBER_SPIN 2041
#define IDC_COMMENT_DATE 2378
#define IDC_COMMENT_TIME 2379
#define IDC_COMMENT_EXPERIMENTER 2040
#define IDC_COMMENT_TEXT 1133
#define IDC_COMMENT_SET_NOW 1759
#define IDC_COMMENT_CLEAR_EXPERIMENTER 1760
#define IDC_COMMENT_CLEAR_TEXT 1761
