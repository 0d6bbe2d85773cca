// Built into every test program of the sanitizer build (-DWV_SANITIZE=ON): leaks the leak
// checker is not to report because a system library loses them, not our code.
//
// fontconfig (2.14) loses a block or two while it reads its configuration files when the home
// folder has a long path, as the private homes the file dialog tests make under the build
// folder do. The library has no frame pointers, so the checker's quick stacks end inside it:
// the leaks are passed over by the library's name.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// A leak passed over leaves no note either: any file in the reports folder is a fault.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
