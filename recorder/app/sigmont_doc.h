// The recorder's one document: no user data of its own, it owns every engine as a plain
// member, built in a fixed order and released in the reverse order, and the job state.
#pragma once

#include <cstdint>

#include "platform/afx/afxwin.h"
#include "platform/base/zeroed_memory.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/app/file_mapping.h"
#include "recorder/app/graph_members.h"
#include "recorder/app/later_members.h"
#include "recorder/bars/bitmap_button_func.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/job_state.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"

class CSigmontProDoc : public CDocument {
  DECLARE_DYNCREATE(CSigmontProDoc)
 public:
  CSigmontProDoc();
  ~CSigmontProDoc() override;
  // The engines' tables make the document several megabytes: it lies in zeroed memory of its
  // own (huge pages), so setting its members to zero at start-up touches few pages.
  static void* operator new(std::size_t bytes) { return wv::AllocateZeroed(bytes); }
  static void operator delete(void* doc, std::size_t bytes) noexcept { wv::FreeZeroed(doc, bytes); }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
  BOOL OnNewDocument() override;

  // Members in the order of construction; every one value-initialised before its own
  // constructor or the start-up sets it.
  CWvJobState jobState{};
  CWvJobBarFunc jobBars;
  CWvThreadFunc threadObject;
  std::int32_t answerWord = 0;  // Yes/No answers: 6 Yes, 7 No
  CWvADRecordFunc recordEngine;
  CWvWaveGraphFunc waveGraph;
  CWvGraphDrawFunc plotContext;
  CWvRecConditionFunc conditions;
  CWvPrintFunc printObject;
  CWvAnalysisFunc analysis;
  CWvDataFileFunc dataFile;
  CWvRPointDetectFunc rPointDetector;
  CWvSampleMemFunc sampleMemory;
  CWvFileMappingFunc fileMapping;
  CWvBmpCaptureFunc bmpCapture;
  CWvClipboardBitmapFunc clipboardBitmap;
  CWvChannelListFunc channelList;
  CWvBitmapButtonFunc bitmapButtons;
  CWvIndexDataFunc indexData;

 protected:
  DECLARE_MESSAGE_MAP()
};

// Stores the address of every member of the document in its published pointer; the view, its
// window and the off-screen context become null until the view sets them.
void PublishDocumentMembers(CSigmontProDoc* doc);
// Every published pointer back to null (the document is gone).
void ClearPublishedPointers();
