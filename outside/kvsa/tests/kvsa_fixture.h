// The library on simulated boards with the virtual clock, for one test: each test starts with
// freshly brought-up boards and ends with every board of the process closed.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "outside/kvsa/kvsa.h"
#include "outside/kvsa/kvsa_standin.h"

namespace kvsa_test {

class KvsaTest : public ::testing::Test {
 protected:
  // The boards for this test (descriptions; empty: the demo board alone), on the virtual clock.
  void UseBoards(const std::vector<const char*>& descriptions) {
    VsaStandInConfigure(descriptions.data(), static_cast<int>(descriptions.size()), TRUE);
  }
  void SetUp() override { UseBoards({}); }
  void TearDown() override { UseBoards({}); }

  // Opens the demo board, as the recorder finds it: the first device listed.
  SHORT OpenFirstBoard() {
    char name[KVSA_NAME_FIELD] = {};
    char model[KVSA_NAME_FIELD] = {};
    EXPECT_EQ(VsaQueryDeviceName(0, name, model), 0);
    SHORT id = 0;
    EXPECT_EQ(VsaInit(name, &id), 0);
    return id;
  }
};

}  // namespace kvsa_test
