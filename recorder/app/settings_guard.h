// A settings store whose file does not parse: the user is told which file and which line, the
// program runs on its built-in defaults, and the file is left as it is. A store that cannot be
// saved at the end (read-only, full disk): the user is told which file and why.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

bool SettingsStoreIsDamaged();
// The text of the box (CP932): the file, the line that does not parse, and what happens now.
CString DamagedSettingsStoreText();
// Shows that box when the store is damaged; true when it was shown.
bool ReportDamagedSettingsStore();
// The text of the box (CP932) for a save that failed: the file, the reason, and that the file
// is as it was.
CString UnsavedSettingsStoreText();
// Shows that box when `saveStatus` (of the store's save) is a failure; true when it was shown.
bool ReportUnsavedSettingsStore(LSTATUS saveStatus);
