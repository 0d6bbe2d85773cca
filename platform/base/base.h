// The platform base: every service of the layer that needs no window.
#pragma once

#include "platform/base/afxdebug.h"
#include "platform/base/cstring.h"
#include "platform/base/exceptions.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/mbcs.h"
#include "platform/base/modules.h"
#include "platform/base/msgbox.h"
#include "platform/base/registry.h"
#include "platform/base/systime.h"
#include "platform/base/threads.h"
#include "platform/base/winerror.h"
#include "platform/base/wintypes.h"
