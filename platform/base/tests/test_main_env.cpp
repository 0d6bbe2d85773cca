// Gives the tests a private platform root when they are run by hand (CTest sets one).
#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/base/files.h"
#include "platform/base/registry.h"
#include "platform/base/testing/private_root.h"

namespace {

class PrivateRootEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    wv::testing::UsePrivateRootUnlessNamed("wv-base-tests");
    setenv("WV_HEADLESS", "1", 1);
  }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new PrivateRootEnvironment);

// An object that outlives main, as an application object does: its destructor saves the
// settings store after main has returned (the sanitizer build checks that this is safe).
struct WritesAtExit {
  ~WritesAtExit() {
    profile.SetProfileName("ExitTest");
    profile.WriteProfileInt("Section", "WrittenAtExit", 1);
  }
  CWinAppProfile profile;
};
WritesAtExit writesAtExit;

}  // namespace
