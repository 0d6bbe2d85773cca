// The entry point of a framework program: the static application object does the rest.
#include "platform/afx/afx_app.h"

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
