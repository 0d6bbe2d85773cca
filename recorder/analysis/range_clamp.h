// Limits for counts and frequencies read from settings and files. A range that came out empty
// (hi below lo) yields lo for a value below lo and hi otherwise, never a fault.
#pragma once

namespace wv::analysis {

inline int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline double ClampReal(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace wv::analysis
