/*
 * Each thread keeps its own last error, starting at 0.
 */
#include "platform/base/winerror.h"

namespace {
thread_local std::uint32_t lastError = 0;
}

std::uint32_t GetLastError() { return lastError; }
void SetLastError(std::uint32_t error) { lastError = error; }
