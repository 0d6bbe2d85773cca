// Instrumented builds only: every block and floating-point comparison of our code calls these
// hooks, so every program and library of such a build needs them. The platform base (which
// every program links) carries these empty ones; a fuzz target's own (engine_coverage.cpp,
// exported with -rdynamic) take their place for the whole process. Compiled without
// instrumentation.
extern "C" {
void __sanitizer_cov_trace_pc() {}
void __sanitizer_cov_trace_cmpf(float, float) {}
void __sanitizer_cov_trace_cmpd(double, double) {}
}
