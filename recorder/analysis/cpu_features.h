// Which vector instructions the processor offers, asked once. The heaviest kernels are built
// twice, for AVX2 and for any x86-64, and call the AVX2 build only where it runs. (The choice
// is made at the first call, not by the loader, so sanitizer builds work too.)
#pragma once

namespace wv::analysis {

inline bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

}  // namespace wv::analysis
