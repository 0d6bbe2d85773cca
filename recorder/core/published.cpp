/*
 * Defines every published engine pointer and data pointer, and each one starts as null before any
 * code runs.
 */
#include "recorder/core/published.h"

// Until each pointer is set, it reads null. The helpers here that use g_pRecCondition,
// g_pSampleMem or g_pChannelList test for null first and then do nothing or refuse.
CWvJobState* g_pJobState = nullptr;
int* g_pAnswerWord = nullptr;
CWvRecConditionFunc* g_pRecCondition = nullptr;
CWvSampleMemFunc* g_pSampleMem = nullptr;
CWvChannelListFunc* g_pChannelList = nullptr;
CWvAnalysisFunc* g_pAnalysis = nullptr;
CWvRPointDetectFunc* g_pRPointDetect = nullptr;
CWvWaveGraphFunc* g_pWaveGraph = nullptr;
CWvGraphDrawFunc* g_pGraphDraw = nullptr;
CWvADRecordFunc* g_pADRecord = nullptr;
CWvThreadFunc* g_pThread = nullptr;
CWvSerialPortFunc* g_pSerialPort = nullptr;
CWvDataFileFunc* g_pDataFile = nullptr;
CWvJobBarFunc* g_pJobBar = nullptr;
CWvIndexDataFunc* g_pIndexData = nullptr;
CWvPrintFunc* g_pPrint = nullptr;
CSigmontProDoc* g_pDocument = nullptr;
CSigmontProView* g_pView = nullptr;
CWnd* g_pViewWnd = nullptr;
CWvMemDC* g_pMemDC = nullptr;
CWvFileMappingFunc* g_pFileMapping = nullptr;
CWvBmpCaptureFunc* g_pBmpCapture = nullptr;
CWvClipboardBitmapFunc* g_pClipboardBitmap = nullptr;
CWvBitmapButtonFunc* g_pBitmapButton = nullptr;

CWvDisplayChannelOrder* g_pDisplayOrder = nullptr;
CWvLineCursorSet* g_pLineCursors = nullptr;
WvGraphScaleBlock* g_pGraphScale = nullptr;
WvSingleAxisRange* g_pSingleAxis = nullptr;
WvGraphViewSettings* g_pGraphSettings = nullptr;
WvSerialPortSettings* g_pSerialSettings = nullptr;
WvAnalogInputRange* g_pAnalogRange = nullptr;
