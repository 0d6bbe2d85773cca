// Resource ids of the time-span picker. The recorder's resource script and the picker both include
// this header.
#pragma once

#define IDD_TIME_SPAN_PICKER 332
#define IDC_SPAN_TITLE 1248
#define IDC_SPAN_PAGE_START 1249
#define IDC_SPAN_PAGE_CENTRE 1250
#define IDC_SPAN_WHOLE_RECORD 1759
