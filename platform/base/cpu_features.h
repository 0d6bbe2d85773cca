// Which vector instructions the processor offers, asked once. The heaviest kernels are built
// twice, for AVX2 and for any processor of the architecture, and call the AVX2 build only where it
// runs. The choice is made at the first call, not by the loader: a loader-time resolver (an ifunc)
// runs before a sanitizer's runtime is ready, and the thread sanitizer's build crashes in it.
#pragma once

namespace wv {

inline bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

}  // namespace wv
