// The job state at the head of the document: which job runs and what the next paint must do.
#pragma once

#include <cstdint>

namespace wv {

// What the recorder is doing (CWvJobState::jobKind).
enum JobKind : std::int32_t {
  kJobNone = 0,
  kJobAnalogRecording = 1,     // channels through the analog I/O library
  kJobSerialPerspiration = 2,  // perspiration meter over the USB serial port
  kJobBoardPerspiration = 3,   // perspiration meter through the board
  kJobWaveDisplay = 4,
  kJobFrequencyDisplay = 5,
  kJobEcgEditing = 11,  // ECG R points and RR intervals
  kJobFilterDesign = 20,
};

// The analysis a bar or dialog started (CWvJobState::analysisGraphKind).
enum AnalysisType : std::int32_t {
  kAnalysisNone = 0,
  kAnalysisPowerSpectrum = 1,
  kAnalysisTransferFunction = 2,
  kAnalysisRPointDetection = 4,
  kAnalysisWavelet = 5,
};

// The channel operation a dialog runs (CWvJobState::operationCode).
enum OperationCode : std::int32_t {
  kOperationNone = 0,
  kOperationConstantArithmetic = 1,
  kOperationPolarity = 2,
  kOperationRectification = 3,
  kOperationSmoothing = 4,
  kOperationDifferentiation = 5,
  kOperationIntegration = 6,
  kOperationFirFilter = 7,
  kOperationHumFilter = 8,
  kOperationWaveletPowerSums = 9,
  kOperationWaveletMap = 10,
};

}  // namespace wv

struct CWvJobState {
  std::int32_t fileOperationResult = 0;
  std::int32_t jobReturnFlag = 0;
  std::int32_t memoryErrorFlag = 0;  // 1 when the sample memory could not be allocated
  std::int32_t initialisedFlag = 0;
  std::int32_t jobKind = wv::kJobNone;                 // wv::JobKind
  std::int32_t analysisGraphKind = wv::kAnalysisNone;  // wv::AnalysisType
  std::int32_t calibrationPageFlag = 0;
  std::int32_t operationCode = wv::kOperationNone;  // wv::OperationCode
  std::int32_t secondPageFlag = 0;
  std::int64_t jobCode = 0;
  std::int64_t jobSubCode = 0;
};
