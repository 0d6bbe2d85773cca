// One kernel for every program: the driver is hosted once per platform root, in a kernel host
// process, and every program's user-mode device calls (user_io.h) go to it.
//
// The first program that needs a device starts the host (the program given to
// UseSharedKernelHost); the host loads the driver and its boards, serves every process that
// connects, and ends a short while after the last one went away. The driver sees each
// program's real process id; pointer fields of request blocks are read and written in the
// program's own memory through the host's guarded copies (user_memory.h); a direct-I/O buffer
// is lent as it stands, and a bus master reaches its pages in the program while the request
// lasts (they have no system-space address in the host). A program that dies
// has its handles closed by the host; when the host dies, every call of the program answers
// ERROR_DEVICE_NOT_CONNECTED and pended requests complete with that error.
//
// Tests that want the virtual clock keep the kernel in their own process (the default).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ks {

// How a program starts the host when none serves its platform root.
struct KernelHostLaunch {
  std::string program;                 // Linux path of the host program
  std::vector<std::string> arguments;  // after the program name
};

// From now on the device calls of this process go to the shared host (started on demand).
void UseSharedKernelHost(const KernelHostLaunch& launch);
// From now on the device calls run on the kernel in this process. Handles of the shared host
// stay valid until closed.
void UseInProcessKernel();
bool UsesSharedKernelHost();
// TRUE while this process is connected to a host (it is between the first call that needs
// the host and the close of its last handle).
bool ConnectedToKernelHost();
// The process id of the host this process is connected to, or 0.
int KernelHostProcessId();
// The calls this process has sent to a host so far, each one round trip (for measurements).
std::uint64_t KernelHostCallsSent();

// The host's side. Listen claims the platform root's address: FALSE when another host
// already serves it (the caller then ends). Serve answers clients until none has been
// connected for `lingerMs` milliseconds; it returns once no client is left. `beforeWelcome`
// runs as each program connects, before the program is told it is served.
class KernelHostServer {
 public:
  KernelHostServer();
  ~KernelHostServer();
  bool Listen();
  void Serve(unsigned lingerMs, const std::function<void()>& beforeWelcome = {});
  KernelHostServer(const KernelHostServer&) = delete;
  KernelHostServer& operator=(const KernelHostServer&) = delete;

 private:
  struct Impl;
  Impl* impl_;
};

// The abstract socket name of the host of the current platform root.
std::string KernelHostAddress();

}  // namespace ks
