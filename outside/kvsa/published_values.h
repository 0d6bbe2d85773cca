// What the kernel host's boards published in the settings store's machine tree when they
// started (the device list, the driver keys with their device names and links), kept so that
// the host can publish it again: a program that starts from an emptied store while the host
// still runs must find the boards the host serves.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/base/registry.h"

namespace kvsa {

class PublishedValues {
 public:
  // Notes the machine tree as it is before the boards start.
  void NoteBefore();
  // Keeps every value that is new or changed since NoteBefore.
  void NoteAfter();
  // Writes back each kept value the store no longer holds and saves; true when any was missing.
  bool RestoreMissing();

 private:
  using Values = std::map<std::pair<std::string, std::string>, wv::RegValue>;  // (key, name)
  static Values Snapshot();
  Values before_;
  Values published_;
};

}  // namespace kvsa
