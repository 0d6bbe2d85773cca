/*
 * ShellExecute turns its arguments into a ShellRequest, and Execute decides what to do with it. An
 * executable regular file opened with "open" is spawned directly, with the parameters split into
 * arguments. Anything else that exists goes to xdg-open, but only when a display is present.
 * Execute fills in the request's linuxPath and launched fields, and every request is appended to a
 * process-wide list under requestsMutex. ShellRequests returns a copy of that list and
 * ClearShellRequests empties it. Results of 32 and below are SE_ERR_ codes; a started request
 * answers kStarted.
 */
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/base/files.h"
#include "platform/base/mbcs.h"
#include "platform/shell/command_line.h"
#include "platform/shell/shellapi.h"

// Passed to the spawn calls so that each child inherits this process's environment.
extern char** environ;

namespace {

// Callers treat any answer above 32 as started, and every successful path in Execute answers this
// value.
constexpr int kStarted = 42;

std::mutex requestsMutex;
// The vector is allocated once and never deleted, so calls made while other statics are being
// destroyed still find it.
std::vector<wv::shell::ShellRequest>& Requests() {
  static auto* r = new std::vector<wv::shell::ShellRequest>;
  return *r;
}

// A non-empty WV_HEADLESS other than "0" wins over everything else: with WV_HEADLESS=1 and
// DISPLAY=:0 this answers false. Otherwise a non-empty DISPLAY or WAYLAND_DISPLAY is enough.
bool DisplayAvailable() {
  const char* headless = std::getenv("WV_HEADLESS");
  if (headless && *headless && std::strcmp(headless, "0") != 0) return false;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// Starts argv without a shell; the child is reaped in the background. 0 or the errno.
int Spawn(std::vector<std::string> argv, const std::optional<std::string>& directory, bool searchPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only the child changes into the folder, before it runs the program; this process's own working
  // folder stays as it is.
  if (directory) posix_spawn_file_actions_addchdir_np(&actions, directory->c_str());
  // argv is taken by value so that data() can supply the mutable char* the spawn calls expect; the
  // strings live until the call returns.
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp searches PATH, which is how a bare "xdg-open" is found; posix_spawn needs args[0]
  // to be a path. Both return an error number instead of setting errno.
  const int error = searchPath ? posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ)
                               : posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error == 0) {
    // The detached thread waits for the child so that it does not stay a zombie. The wait is
    // retried when a signal interrupts it.
    std::thread([child] {
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
  }
  return error;
}

int Execute(wv::shell::ShellRequest& r) {
  // The operation has already been lowercased by ShellExecute, so "Open" passes this check.
  if (r.operation != "open" && r.operation != "explore") return SE_ERR_NOASSOC;
  const std::optional<std::string> path = wv::ToLinuxPath(r.file);
  if (!path) return SE_ERR_PNF;
  r.linuxPath = *path;
  struct stat st {};
  // A missing file answers SE_ERR_FNF or SE_ERR_PNF, depending on whether its folder exists.
  if (stat(path->c_str(), &st) != 0) return wv::shell::MissingFileCode(*path);
  std::optional<std::string> directory;
  if (!r.directory.empty()) {
    directory = wv::ToLinuxPath(r.directory);
    struct stat dir {};
    // A working folder that was given must map to a Linux path and exist as a folder; otherwise
    // the answer is SE_ERR_PNF.
    if (!directory || stat(directory->c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) return SE_ERR_PNF;
  }
  // "explore" on an executable does not start it; that case goes to xdg-open like a document.
  const bool program = S_ISREG(st.st_mode) && access(path->c_str(), X_OK) == 0 && r.operation == "open";
  if (program) {
    std::vector<std::string> argv{*path};
    for (std::string& a : wv::shell::SplitCommandLine(r.parameters)) argv.push_back(std::move(a));
    const int error = Spawn(std::move(argv), directory, false);
    if (error != 0) return error == ENOMEM ? SE_ERR_OOM : error == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_NOASSOC;
    r.launched = true;
    return kStarted;
  }
  // A document or a folder: the desktop opens it when there is one to show it on.
  if (!DisplayAvailable()) return kStarted;
  // Reached only when a display exists. Without one, the request has already answered kStarted
  // with launched left false.
  const int error = Spawn({"xdg-open", *path}, directory, true);
  // A missing xdg-open fails the spawn, and that maps to SE_ERR_NOASSOC.
  if (error != 0) return error == ENOMEM ? SE_ERR_OOM : SE_ERR_NOASSOC;
  r.launched = true;
  return kStarted;
}

}  // namespace

HINSTANCE ShellExecute(HWND /*owner*/, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                       INT showCommand) {
  wv::shell::ShellRequest r;
  // A null or empty operation becomes "open".
  r.operation = operation && *operation ? wv::mbcs::ToLower(operation) : "open";
  r.file = file ? file : "";
  r.parameters = parameters ? parameters : "";
  r.directory = directory ? directory : "";
  r.showCommand = showCommand;
  // An empty or null file answers SE_ERR_FNF without touching the disk.
  r.result = r.file.empty() ? SE_ERR_FNF : Execute(r);
  {
    std::lock_guard lock(requestsMutex);
    // Failed requests are recorded too. This happens after Execute, so linuxPath and launched are
    // already filled in.
    Requests().push_back(r);
  }
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(r.result));
}

namespace wv::shell {

int MissingFileCode(const std::string& linuxPath) {
  // "/a/b/x.txt" answers SE_ERR_FNF when "/a/b" is a folder. A path with no slash, or directly
  // under the root (whose prefix is empty and fails stat), answers SE_ERR_PNF.
  const std::string::size_type slash = linuxPath.find_last_of('/');
  struct stat folder {};
  if (slash != std::string::npos && stat(linuxPath.substr(0, slash).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
    return SE_ERR_FNF;
  return SE_ERR_PNF;
}

std::vector<ShellRequest> ShellRequests() {
  std::lock_guard lock(requestsMutex);
  // The list is copied while the lock is held, so a caller can iterate the copy while other
  // threads keep appending.
  return Requests();
}

void ClearShellRequests() {
  std::lock_guard lock(requestsMutex);
  Requests().clear();
}

}  // namespace wv::shell
