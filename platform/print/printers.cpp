// The list of printers: the PDF printer and the CUPS queues named by `lpstat -e`, run
// without a shell and given a few seconds at most, so a stalled print service cannot hold
// up the print dialog.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/base/mbcs.h"
#include "platform/print/winspool.h"

extern char** environ;

namespace wv::print {
namespace {

constexpr std::int64_t kListTimeoutMs = 3000;

// Real elapsed time, also while a test runs a virtual clock.
std::int64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The standard output of `lpstat -e`; nullopt when it cannot run, fails or takes too long.
std::optional<std::string> RunLpstat() {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("lpstat"), const_cast<char*>("-e"), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "lpstat", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return std::nullopt;
  }
  std::string text;
  bool timedOut = false;
  const std::int64_t deadline = NowMs() + kListTimeoutMs;
  while (true) {
    const std::int64_t left = deadline - NowMs();
    pollfd p{out[0], POLLIN, 0};
    const int ready = left > 0 ? ::poll(&p, 1, static_cast<int>(left)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) {
      timedOut = true;
      break;
    }
    char buffer[4096];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  pid_t waited = 0;
  do waited = ::waitpid(pid, &status, 0);
  while (waited < 0 && errno == EINTR);
  if (waited != pid || timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace

std::vector<std::string> AvailablePrinters() {
  std::vector<std::string> printers{kPdfPrinterName};
  const auto listed = RunLpstat();
  if (!listed) return printers;
  size_t start = 0;
  while (start < listed->size()) {
    size_t end = listed->find('\n', start);
    if (end == std::string::npos) end = listed->size();
    std::string line = listed->substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    // A queue whose name has no CP932 form cannot be chosen by the program.
    const auto name = mbcs::TryUtf8ToCp932(line);
    if (name && std::find(printers.begin(), printers.end(), *name) == printers.end()) printers.push_back(*name);
  }
  return printers;
}

}  // namespace wv::print
