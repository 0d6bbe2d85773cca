// Waiting for the kernel host of the platform root to end. Include only from tests.
//
// The host stays a while after its last program and, as it ends, removes its boards' entries
// from the settings store's device list. A test whose own boards are listed under the same
// names, or that compares the whole store file, waits for it first.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "platform/base/files.h"

namespace kvsa::testing {

// Waits (at most about 20 s) until the host an earlier program started in this platform root
// has ended: it holds this lock from its start until its last write to the store.
inline void WaitForKernelHostToEnd() {
  const std::string lockPath = wv::PlatformRoot() + "/kernel-host.lock";
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
  if (lock < 0) return;  // no host ever ran here
  for (int i = 0; i < 1000 && ::flock(lock, LOCK_EX | LOCK_NB) != 0; ++i) ::usleep(20'000);
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0)
    ADD_FAILURE() << "the kernel host of an earlier program did not end (is a program of another test run using the "
                     "platform root "
                  << wv::PlatformRoot() << "?)";
  ::flock(lock, LOCK_UN);
  ::close(lock);
}

}  // namespace kvsa::testing
