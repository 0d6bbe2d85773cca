// Stands in the package folder for the recorder program until the recorder's build names its
// program (global property WV_RECORDER_PROGRAM), so that SetUp has a program to install.
#include <cstdio>

int main() {
  std::fprintf(stderr, "SigmontPro: this package holds a placeholder; the recorder program was not built.\n");
  return 1;
}
