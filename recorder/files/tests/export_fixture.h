// The files fixture with an analysis engine bound to the core and a live recording whose
// identity fields have known values; exports run through the dispatcher into C:\data\out.csv.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/base/files.h"
#include "recorder/analysis/analysis_core_host.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/files/tests/cr_csv_reader.h"
#include "recorder/files/tests/files_fixture.h"

class ExportFixture : public FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    engine = std::make_unique<CWvAnalysisFunc>();
    engine->AttachHost(&host);
    g_pAnalysis = engine.get();
    WvWaveHeader& h = rc->LiveHeader();
    h.experimentNumber = 12;
    std::int32_t stamp = 0;
    wv::MakeLocalStamp(2008, 7, 1, 9, 30, 0, stamp);
    h.recordStart = stamp;
    h.samplingPeriodMs = 1.0;
    h.recordLengthSec = 3725.9;
    rc->SetExperimenter("山田");
    rc->SetComment("テスト");
    rc->SetChannelName(0, "EMG");
    rc->SetChannelName(1, "ECG");
  }
  void TearDown() override {
    g_pAnalysis = nullptr;
    FilesFixture::TearDown();
  }

  // An existing out.csv is replaced after the dialog's overwrite question.
  std::int64_t Export(int operation) {
    if (ExportExists()) boxes->ExpectContaining("既に存在します", IDYES);
    Pick("out.csv");
    return dataFile.RunFileOperation(operation);
  }
  std::string Exported() const { return ReadFile("out.csv"); }
  bool ExportExists() const { return std::filesystem::exists(*wv::ToLinuxPath(WinPath("out.csv"))); }

  std::unique_ptr<CWvAnalysisFunc> engine;
  wv::analysis::WvCoreAnalysisHost host;
};
