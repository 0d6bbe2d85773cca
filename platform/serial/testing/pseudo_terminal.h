// A pseudo-terminal pair standing in for a serial device in tests: the program opens the
// terminal end as a COM port (through its link under the platform root), the test plays the
// device on the other end.
#pragma once

#include <string>
#include <string_view>

namespace wv::testing {

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return device_ >= 0; }
  // The terminal end's path (/dev/pts/N).
  const std::string& path() const { return path_; }
  // Links <platform root>/ports/COM<n> to the terminal end (replacing an older link).
  void LinkAsComPort(int portNumber) const;
  // Sends bytes as the device would (all of them).
  void Send(std::string_view bytes) const;
  // Closes the device end: the port sees the device go away.
  void Unplug();

 private:
  int device_ = -1;
  std::string path_;
};

}  // namespace wv::testing
