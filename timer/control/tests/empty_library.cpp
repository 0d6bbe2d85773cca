// A library that exports none of the functions a binder looks for.
extern "C" __attribute__((visibility("default"))) int EmptyLibraryMarker() { return 0; }
