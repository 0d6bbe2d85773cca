// A tiny library loaded by its Windows name in the module tests.
#ifndef WV_TESTDLL_WHERE
#define WV_TESTDLL_WHERE "unknown"
#endif

extern "C" int WvTestAdd(int a, int b) { return a + b; }
extern "C" const char* WvTestWhere() { return WV_TESTDLL_WHERE; }
