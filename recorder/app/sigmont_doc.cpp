#include "recorder/app/sigmont_doc.h"

#include "recorder/core/published.h"

IMPLEMENT_DYNCREATE(CSigmontProDoc, CDocument)

// The platform's send-mail command and its update handler come with CDocument's own map.
BEGIN_MESSAGE_MAP(CSigmontProDoc, CDocument)
END_MESSAGE_MAP()

CSigmontProDoc::CSigmontProDoc() {
  channelList.Reset();
  indexData.Reset();
  ClearPublishedPointers();
  g_pDocument = this;
}

CSigmontProDoc::~CSigmontProDoc() {
  // The members go in the reverse order of their construction; nobody may reach them after.
  if (g_pDocument == this) ClearPublishedPointers();
}

BOOL CSigmontProDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

void PublishDocumentMembers(CSigmontProDoc* doc) {
  g_pDocument = doc;
  g_pView = nullptr;
  g_pViewWnd = nullptr;
  g_pMemDC = nullptr;
  if (!doc) return;
  g_pJobState = &doc->jobState;
  g_pJobBar = &doc->jobBars;
  g_pThread = &doc->threadObject;
  g_pSerialPort = &doc->threadObject.serialPort;
  g_pAnswerWord = &doc->answerWord;
  g_pADRecord = &doc->recordEngine;
  g_pWaveGraph = &doc->waveGraph;
  g_pGraphDraw = &doc->plotContext;
  g_pRecCondition = &doc->conditions;
  g_pPrint = &doc->printObject;
  g_pAnalysis = &doc->analysis;
  g_pDataFile = &doc->dataFile;
  g_pRPointDetect = &doc->rPointDetector;
  g_pSampleMem = &doc->sampleMemory;
  g_pFileMapping = &doc->fileMapping;
  g_pBmpCapture = &doc->bmpCapture;
  g_pClipboardBitmap = &doc->clipboardBitmap;
  g_pChannelList = &doc->channelList;
  g_pBitmapButton = &doc->bitmapButtons;
  g_pIndexData = &doc->indexData;
  // Plain data inside the engines that own it (the graph engine publishes its own, with the
  // operations the settings store and the core run on it).
  doc->waveGraph.Publish();
  g_pSerialSettings = &doc->threadObject.serialPort.settings;
  g_pAnalogRange = &doc->recordEngine.analogRange;
}

void ClearPublishedPointers() {
  CWvWaveGraphFunc::Unpublish();
  g_pDocument = nullptr;
  g_pView = nullptr;
  g_pViewWnd = nullptr;
  g_pMemDC = nullptr;
  g_pJobState = nullptr;
  g_pJobBar = nullptr;
  g_pThread = nullptr;
  g_pSerialPort = nullptr;
  g_pAnswerWord = nullptr;
  g_pADRecord = nullptr;
  g_pWaveGraph = nullptr;
  g_pGraphDraw = nullptr;
  g_pRecCondition = nullptr;
  g_pPrint = nullptr;
  g_pAnalysis = nullptr;
  g_pDataFile = nullptr;
  g_pRPointDetect = nullptr;
  g_pSampleMem = nullptr;
  g_pFileMapping = nullptr;
  g_pBmpCapture = nullptr;
  g_pClipboardBitmap = nullptr;
  g_pChannelList = nullptr;
  g_pBitmapButton = nullptr;
  g_pIndexData = nullptr;
  g_pDisplayOrder = nullptr;
  g_pLineCursors = nullptr;
  g_pGraphScale = nullptr;
  g_pSingleAxis = nullptr;
  g_pGraphSettings = nullptr;
  g_pSerialSettings = nullptr;
  g_pAnalogRange = nullptr;
}
