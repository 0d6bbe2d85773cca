// The published pointers through which every part reaches the single instance of each engine.
// The document sets them once at start-up; tests set them with a fixture.
#pragma once

struct CWvJobState;
class CWvRecConditionFunc;
class CWvSampleMemFunc;
class CWvChannelListFunc;
class CWvAnalysisFunc;
class CWvRPointDetectFunc;
class CWvWaveGraphFunc;
class CWvGraphDrawFunc;
class CWvADRecordFunc;
class CWvThreadFunc;
class CWvSerialPortFunc;
class CWvDataFileFunc;
class CWvJobBarFunc;
class CWvIndexDataFunc;
class CWvPrintFunc;
class CSigmontProDoc;
class CSigmontProView;
class CWnd;
class CWvMemDC;
class CWvFileMappingFunc;
class CWvBmpCaptureFunc;
class CWvClipboardBitmapFunc;
class CWvBitmapButtonFunc;
struct CWvDisplayChannelOrder;
struct CWvLineCursorSet;
struct WvGraphScaleBlock;
struct WvSingleAxisRange;
struct WvGraphViewSettings;
struct WvSerialPortSettings;
struct WvAnalogInputRange;

extern CWvJobState* g_pJobState;
extern int* g_pAnswerWord;  // Yes/No answer word: IDYES or IDNO
extern CWvRecConditionFunc* g_pRecCondition;
extern CWvSampleMemFunc* g_pSampleMem;
extern CWvChannelListFunc* g_pChannelList;
extern CWvAnalysisFunc* g_pAnalysis;
extern CWvRPointDetectFunc* g_pRPointDetect;
extern CWvWaveGraphFunc* g_pWaveGraph;
extern CWvGraphDrawFunc* g_pGraphDraw;
extern CWvADRecordFunc* g_pADRecord;
extern CWvThreadFunc* g_pThread;
extern CWvSerialPortFunc* g_pSerialPort;
extern CWvDataFileFunc* g_pDataFile;
extern CWvJobBarFunc* g_pJobBar;
extern CWvIndexDataFunc* g_pIndexData;
extern CWvPrintFunc* g_pPrint;
// The document from its construction on; the others from the view's start-up on.
extern CSigmontProDoc* g_pDocument;
extern CSigmontProView* g_pView;
extern CWnd* g_pViewWnd;  // the view as a window: parent and message target of the bars
extern CWvMemDC* g_pMemDC;
extern CWvFileMappingFunc* g_pFileMapping;
extern CWvBmpCaptureFunc* g_pBmpCapture;
extern CWvClipboardBitmapFunc* g_pClipboardBitmap;
extern CWvBitmapButtonFunc* g_pBitmapButton;

// Plain data inside the graph engine, the serial-port object and the recording engine that
// the core reads and the settings store fills.
extern CWvDisplayChannelOrder* g_pDisplayOrder;
extern CWvLineCursorSet* g_pLineCursors;
extern WvGraphScaleBlock* g_pGraphScale;
extern WvSingleAxisRange* g_pSingleAxis;
extern WvGraphViewSettings* g_pGraphSettings;
extern WvSerialPortSettings* g_pSerialSettings;
extern WvAnalogInputRange* g_pAnalogRange;
