// The class framework as the programs include it: the base services, windows and drawing,
// and the MFC classes (application, documents, frames, views, windows, device contexts).
#pragma once

#include "platform/base/base.h"
#include "platform/gdi/wingdi.h"
#include "platform/window/winuser.h"

#include "platform/afx/afx_app.h"
#include "platform/afx/afx_doc.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_gdi.h"
#include "platform/afx/afx_msgmap.h"
#include "platform/afx/afx_object.h"
#include "platform/afx/afx_types.h"
#include "platform/afx/afx_view.h"
#include "platform/afx/afx_wnd.h"
