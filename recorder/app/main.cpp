// The recorder program: its application object; the framework's main() runs it.
#include "recorder/app/sigmont_app.h"

CSigmontProApp theApp;
