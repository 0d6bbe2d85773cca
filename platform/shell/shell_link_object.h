// The shell link class behind CoCreateInstance(CLSID_ShellLink, ...).
#pragma once

#include "platform/shell/objbase.h"

namespace wv::shell {

HRESULT CreateShellLink(REFIID iid, void** object);

}  // namespace wv::shell
