// Test support of the channel-operation, filter, wave-edit and R-point tests: the committed
// reference vectors and the comparison of truncated outputs with them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recorder/analysis/tests/synthetic_recording.h"

namespace wv::analysis::testing {

// Sections "# name" of numbers from a file of the test data folder.
class ReferenceFile {
 public:
  explicit ReferenceFile(const std::string& name) {
    std::ifstream in(std::string(WV_ANALYSIS_TESTDATA) + "/" + name);
    std::string line, current;
    while (std::getline(in, line)) {
      if (line.rfind("# ", 0) == 0) {
        current = line.substr(2);
        sections_[current];
        continue;
      }
      std::istringstream values(line);
      double v;
      while (values >> v) sections_[current].push_back(v);
    }
  }
  const std::vector<double>& operator[](const std::string& name) const {
    static const std::vector<double> empty;
    auto it = sections_.find(name);
    return it == sections_.end() ? empty : it->second;
  }
  bool Loaded() const { return !sections_.empty(); }

 private:
  std::map<std::string, std::vector<double>> sections_;
};

// Compares truncated 16-bit outputs with an unrounded reference; where the reference lies
// within `eps` of an integer either side of it is accepted.
inline void ExpectTruncatedMatch(const std::vector<std::int16_t>& got, const std::vector<double>& want,
                                 double eps = 1e-6) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (std::fabs(want[i] - std::round(want[i])) < eps) {
      EXPECT_NEAR(got[i], want[i], 1.0) << i;
    } else {
      EXPECT_EQ(got[i], static_cast<int>(std::trunc(want[i]))) << i;
    }
  }
}

}  // namespace wv::analysis::testing
