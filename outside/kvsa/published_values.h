// What the kernel host's boards published in the settings store's machine tree when they
// started (the device list, the driver keys with their device names and links), kept so that
// the host can publish it again: a program that starts from an emptied store while the host
// still runs must find the boards the host serves.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/base/registry.h"

namespace kvsa {

class PublishedValues {
 public:
  // Starts noting the machine-tree keys this process writes values in.
  void NoteBefore();
  // Stops noting and keeps every value each noted key now holds: a board's driver key keeps the
  // device name an earlier host gave it, and a host that was killed leaves its values behind
  // for the next host's boards to write again, so "new or changed" would miss them.
  void NoteAfter();
  // Writes back each kept value the store no longer holds and saves; true when any was missing.
  bool RestoreMissing();

 private:
  using Where = std::pair<std::string, std::string>;  // (key, name)
  std::set<std::string> writtenKeys_;
  std::map<Where, wv::RegValue> published_;
};

}  // namespace kvsa
