// GetSystemTimeAdjustment from the resolution of the coarse real-time clock, the clock that the
// timer interrupt advances (as Windows' time increment is the clock interrupt's period).
#include <time.h>

#include "platform/base/systime.h"
#include "platform/base/winerror.h"

BOOL GetSystemTimeAdjustment(PDWORD adjustment, PDWORD increment, PBOOL disabled) {
  if (adjustment == nullptr || increment == nullptr || disabled == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timespec resolution{};
  if (clock_getres(CLOCK_REALTIME_COARSE, &resolution) != 0 || (resolution.tv_sec == 0 && resolution.tv_nsec == 0)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  const long long hundreds = (static_cast<long long>(resolution.tv_sec) * 1000000000LL + resolution.tv_nsec + 99) / 100;
  *increment = static_cast<DWORD>(hundreds);
  *adjustment = *increment;
  *disabled = TRUE;
  return TRUE;
}
