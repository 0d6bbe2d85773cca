// The demo program: its application object; the framework's main() runs it.
#include "platform/afx/demo/demo_app.h"

CDemoApp theApp;
