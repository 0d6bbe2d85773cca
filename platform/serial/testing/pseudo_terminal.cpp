/*
 * Opens a pseudo-terminal master as the device end and records the terminal end's path, which
 * LinkAsComPort exposes as a COM port under the platform root. Send writes as the device would and
 * Unplug closes the device end. Any setup failure leaves device_ at -1, so ok() reports it and
 * Send does nothing.
 */
#include "platform/serial/testing/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/base/files.h"

namespace wv::testing {

PseudoTerminal::PseudoTerminal() {
  device_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (device_ < 0) return;
  // Both calls must succeed before the terminal end at path_ can be opened by the port.
  if (grantpt(device_) != 0 || unlockpt(device_) != 0) {
    Unplug();
    return;
  }
  char name[128];
  if (ptsname_r(device_, name, sizeof name) != 0) {
    Unplug();
    return;
  }
  path_ = name;
}

PseudoTerminal::~PseudoTerminal() { Unplug(); }

void PseudoTerminal::LinkAsComPort(int portNumber) const {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(PlatformRoot()) / "ports";
  fs::create_directories(dir);
  fs::path link = dir / ("COM" + std::to_string(portNumber));
  std::error_code ec;
  // Passing an error code makes a missing old link harmless, so only create_symlink can fail here.
  fs::remove(link, ec);
  fs::create_symlink(path_, link);
}

void PseudoTerminal::Send(std::string_view bytes) const {
  size_t done = 0;
  while (done < bytes.size() && device_ >= 0) {
    ssize_t n = write(device_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // When the buffer is full, Send waits up to 10 ms for room and retries, so it returns only
    // after every byte or a failed write.
    if (n < 0 && errno == EAGAIN) {
      pollfd p{device_, POLLOUT, 0};
      poll(&p, 1, 10);
      continue;
    }
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void PseudoTerminal::Unplug() {
  if (device_ >= 0) close(device_);
  device_ = -1;
}

}  // namespace wv::testing
