// Resource ids of the operation monitor (plain defines, read by the resource compiler too).
#pragma once

#define IDD_OPERATION_MONITOR 312
#define IDC_MONITOR_PROGRESS 1006
#define IDC_MONITOR_LABEL1 1007
#define IDC_MONITOR_LABEL2 1008
#define IDC_MONITOR_VALUE1 1009
#define IDC_MONITOR_VALUE2 1010
