// The job state at the head of the document: which job runs and what the next paint must do.
#pragma once

#include <cstdint>

struct CWvJobState {
  std::int32_t fileOperationResult = 0;
  std::int32_t jobReturnFlag = 0;
  std::int32_t memoryErrorFlag = 0;  // 1 when the sample memory could not be allocated
  std::int32_t initialisedFlag = 0;
  std::int32_t jobKind = 0;  // 0 none, 1..3 recording, 4 wave, 5 frequency, 11 ECG, 20 filter
  std::int32_t analysisGraphKind = 0;
  std::int32_t calibrationPageFlag = 0;
  std::int32_t operationCode = 0;
  std::int32_t secondPageFlag = 0;
  std::int64_t jobCode = 0;
  std::int64_t jobSubCode = 0;
};
