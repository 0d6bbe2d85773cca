// A settings store whose file does not parse: the user is told which file and which line, the
// program runs on its built-in defaults, and the file is left as it is.
#pragma once

#include "platform/base/cstring.h"

bool SettingsStoreIsDamaged();
// The text of the box (CP932): the file, the line that does not parse, and what happens now.
CString DamagedSettingsStoreText();
// Shows that box when the store is damaged; true when it was shown.
bool ReportDamagedSettingsStore();
