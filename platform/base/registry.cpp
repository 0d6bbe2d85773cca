// The settings store: the in-memory tree, its persistence, and the Reg* calls over it.
#include "platform/base/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/files.h"
#include "platform/base/internal.h"
#include "platform/base/mbcs.h"
#include "platform/base/registry_model.h"
#include "platform/base/systime.h"

namespace wv {

namespace {

// Upper bound on the store file's size; ReadStoreFile refuses anything larger, so one oversized
// file cannot make a load or a save allocate without limit.
constexpr std::size_t kMaxStoreBytes = 64u * 1024u * 1024u;
// Read once per save and called between the two halves of the temporary file; an atomic, so it can
// be set from any thread while a save runs.
std::atomic<void (*)(std::size_t)> saveFaultHook{nullptr};

// One change made by this process, kept until a save succeeds and replayed onto a freshly read
// tree at each reload and save, so another process's saved values are kept and only this process's
// own edits are laid over them.
struct Op {
  enum Kind { kCreateKey, kSetValue, kDeleteValue, kDeleteTree } kind;
  Hive hive;
  std::vector<std::string> path;
  std::string name;
  RegValue value;
};

// What EnsureFresh compares to decide whether the file changed since it was last read; a
// difference in any of the four fields counts as a change.
struct FileIdentity {
  bool exists = false;
  ino_t inode = 0;
  off_t size = 0;
  long long mtimeNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A missing or unreadable file gives exists=false with zero fields, so two such results compare
// equal and a still-missing store is not reloaded.
FileIdentity Identify(const std::string& path) {
  FileIdentity id;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    id.exists = true;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }
  return id;
}

// Reads the whole file; false with a message when it cannot be read or is implausibly large.
bool ReadStoreFile(const std::string& path, std::string& text, std::string& error) {
  // O_CLOEXEC keeps the descriptor out of any child process started while it is open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot read: ") + std::strerror(errno);
    return false;
  }
  text.clear();
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    text.reserve(std::min(static_cast<std::size_t>(st.st_size), kMaxStoreBytes + 1));
  char buf[65536];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof(buf));
    // A read interrupted by a signal is retried rather than reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot read: ") + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // Checked after each append, so the text can pass the limit by at most one buffer before the
    // read stops; for example, a 64 MiB + 1 byte file fails on its last read.
    if (text.size() > kMaxStoreBytes) {
      error = "the file is larger than " + std::to_string(kMaxStoreBytes) + " bytes";
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

// write may accept fewer bytes than asked, so it loops until all are written; on false, errno is
// still the one set by the failing write, which the step lambda in SaveUnderLock depends on.
bool WriteAll(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// An empty path returns the hive root itself; any missing component gives null.
reg::KeyNode* FindNode(reg::KeyNode& root, const std::vector<std::string>& path) {
  reg::KeyNode* node = &root;
  for (const std::string& part : path) {
    node = node->Child(part);
    if (node == nullptr) return nullptr;
  }
  return node;
}

// Walks the path with AddChild and returns the last node; an empty path returns the root.
reg::KeyNode* CreateNode(reg::KeyNode& root, const std::vector<std::string>& path) {
  reg::KeyNode* node = &root;
  for (const std::string& part : path) node = node->AddChild(part);
  return node;
}

bool DeleteNode(reg::KeyNode& root, const std::vector<std::string>& path) {
  // An empty path empties the whole hive (values and sub-keys) but keeps its root node.
  if (path.empty()) {
    root.values.clear();
    root.children.clear();
    return true;
  }
  std::vector<std::string> parentPath(path.begin(), path.end() - 1);
  reg::KeyNode* parent = FindNode(root, parentPath);
  if (parent == nullptr) return false;
  // Children are keyed by upper-case name, so the erase must use UpperName; false when the parent
  // or the child is missing.
  return parent->children.erase(reg::UpperName(path.back())) > 0;
}

// Replays one Op onto a tree. A set creates the path it needs, while a value deletion on a key
// that is no longer there does nothing.
void Apply(reg::Tree& tree, const Op& op) {
  reg::KeyNode& root = tree.Root(op.hive);
  switch (op.kind) {
    case Op::kCreateKey: CreateNode(root, op.path); break;
    case Op::kSetValue: CreateNode(root, op.path)->SetValue(op.name, op.value); break;
    case Op::kDeleteValue:
      if (reg::KeyNode* node = FindNode(root, op.path)) node->DeleteValue(op.name);
      break;
    case Op::kDeleteTree: DeleteNode(root, op.path); break;
  }
}

// Stores the bytes followed by a terminator, as RegValue's REG_SZ form requires; "ab" becomes the
// three bytes 'a', 'b', 0.
RegValue StringValue(std::string_view s) {
  RegValue v;
  v.type = REG_SZ;
  v.data.assign(s.begin(), s.end());
  v.data.push_back(0);
  return v;
}

// Four bytes in host order, read back the same way by GetDword, which refuses any other size.
RegValue DwordValue(DWORD d) {
  RegValue v;
  v.type = REG_DWORD;
  v.data.resize(4);
  std::memcpy(v.data.data(), &d, 4);
  return v;
}

// HKEY_LOCAL_MACHINE\HARDWARE: the processor description, rebuilt from the system profile.
void AddVolatileKeys(reg::Tree& tree) {
  reg::KeyNode& root = tree.localMachine;
  // The whole HARDWARE key is dropped before rebuilding, so processors from an earlier profile do
  // not linger; it is erased by its upper-case map key.
  root.children.erase("HARDWARE");
  const SystemProfile profile = GetSystemProfile();
  reg::KeyNode* processors = CreateNode(root, {"HARDWARE", "DESCRIPTION", "System", "CentralProcessor"});
  // One sub-key per processor, named "0", "1", and so on, each with the same four values; four
  // processors give keys 0 to 3, and more than 256 are cut to 256.
  for (DWORD i = 0; i < profile.numberOfProcessors && i < 256; ++i) {
    reg::KeyNode* cpu = processors->AddChild(std::to_string(i));
    cpu->SetValue("ProcessorNameString", StringValue(profile.processorName));
    cpu->SetValue("Identifier", StringValue(profile.processorIdentifier));
    cpu->SetValue("VendorIdentifier", StringValue(profile.processorVendor));
    cpu->SetValue("~MHz", DwordValue(profile.processorMHz));
  }
}

}  // namespace

// Every member is reached only under `mutex`; the public methods take it and then call
// EnsureFresh, so the in-memory tree follows the file unless nothing changed.
struct Registry::Impl {
  mutable std::mutex mutex;
  reg::Tree tree;
  // Changes since the last successful save, in order; this is what a save or reload replays.
  std::vector<Op> pending;
  Registry::WriteObserver writeObserver;
  std::string loadError;
  std::string saveError;
  // The identity of the file the tree was built from; `initialized` false forces the next
  // EnsureFresh to read the file whatever its identity.
  FileIdentity loaded;
  bool initialized = false;

  static std::string StorePath() { return PlatformRoot() + "/registry.txt"; }

  void Report(const std::string& message) {
    // Printed only when the message differs from the last one, so a file that stays broken is not
    // reported again on each reload or save.
    if (message != loadError) {
      std::fprintf(stderr, "settings store %s: %s; the file is left as it is and nothing is saved to it\n",
                   StorePath().c_str(), message.c_str());
    }
    loadError = message;
  }

  // Loads the file again when another process (or a restart) changed it.
  void EnsureFresh() {
    const std::string path = StorePath();
    const FileIdentity id = Identify(path);
    // Same file as last read: the tree is current.
    if (initialized && id == loaded) return;
    initialized = true;
    // Recorded before reading, so a file that fails to parse is not read again until it changes.
    loaded = id;
    reg::Tree fresh;
    if (id.exists) {
      std::string text, error;
      if (!ReadStoreFile(path, text, error) || !reg::Parse(text, fresh, error)) {
        Report(error);
        // A broken file leaves an empty tree, on which this process's pending changes still apply.
        fresh = reg::Tree{};
      } else {
        loadError.clear();
      }
    } else {
      loadError.clear();
    }
    // Unsaved changes of this process are kept across another process's save by replaying them;
    // volatile keys are added last because they are never recorded.
    for (const Op& op : pending) Apply(fresh, op);
    AddVolatileKeys(fresh);
    tree = std::move(fresh);
  }

  void Record(Op op) {
    // Volatile keys are changed in memory by the caller but never reach `pending`, so they are
    // never saved.
    if (reg::IsVolatilePath(op.hive, op.path)) return;
    pending.push_back(std::move(op));
  }

  // Records why a save failed (with errno's text when `withErrno`) and gives `status`.
  LSTATUS SaveFailed(LSTATUS status, const std::string& why, bool withErrno = true) {
    // errno is read here, so a caller must call this before anything else (such as close) can
    // change it.
    saveError = withErrno ? why + ": " + std::strerror(errno) : why;
    return status;
  }

  LSTATUS Save() {
    // With nothing pending, no save runs; this is also why a store that did not parse is never
    // written over while this process has made no changes.
    if (pending.empty()) return ERROR_SUCCESS;
    const std::string root = PlatformRoot();
    const std::string path = StorePath();
    const std::string lockPath = root + "/registry.lock";
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lockFd < 0) return SaveFailed(ERROR_CANTWRITE, "cannot open " + lockPath);
    // flock blocks until other processes' saves finish; only EINTR is retried.
    while (flock(lockFd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        const LSTATUS failed = SaveFailed(ERROR_CANTWRITE, "cannot lock " + lockPath);
        ::close(lockFd);
        return failed;
      }
    }
    const LSTATUS result = SaveUnderLock(root, path);
    flock(lockFd, LOCK_UN);
    ::close(lockFd);
    return result;
  }

  LSTATUS SaveUnderLock(const std::string& root, const std::string& path) {
    // Start from what is on disk now: another process may have saved since we loaded.
    reg::Tree fresh;
    const FileIdentity before = Identify(path);
    if (before.exists) {
      std::string text, error;
      // Parse errors abort the save with ERROR_BADDB and keep `pending`, so the changes survive
      // for a later save once the file is repaired.
      if (!ReadStoreFile(path, text, error) || !reg::Parse(text, fresh, error)) {
        Report(error);
        return SaveFailed(ERROR_BADDB, error, false);
      }
    }
    // A store the user made read-only stays as it is (a rename would replace it all the same).
    struct stat kept;
    // If the file does not exist, `replaces` is false: the new file keeps the temporary file's own
    // mode and fchmod is skipped.
    const bool replaces = ::stat(path.c_str(), &kept) == 0;
    if (replaces && (kept.st_mode & S_IWUSR) == 0)
      return SaveFailed(ERROR_ACCESS_DENIED, "the file is read-only", false);
    for (const Op& op : pending) Apply(fresh, op);
    const std::string text = reg::Serialize(fresh);

    // Temporary files left by a save that crashed (no save is running: we hold the lock).
    if (DIR* d = opendir(root.c_str())) {
      while (dirent* e = readdir(d)) {
        // The prefix is 17 characters, the length of "registry.txt.tmp.".
        if (std::strncmp(e->d_name, "registry.txt.tmp.", 17) == 0) ::unlink((root + "/" + e->d_name).c_str());
      }
      closedir(d);
    }
    // The process id in the name keeps temporary files of different processes apart.
    const std::string temp = path + ".tmp." + std::to_string(getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return SaveFailed(ERROR_CANTWRITE, "cannot create " + temp);
    int failure = 0;  // errno of the first step that failed
    // Keeps the errno of the first failing step only, or EIO when a step failed without setting
    // errno, so the message names the real cause.
    auto step = [&failure](bool done) {
      if (!done && failure == 0) failure = errno != 0 ? errno : EIO;
      return done;
    };
    // Written in two halves only so the hook can run in between; for example, 10 bytes are written
    // as 5 and 5.
    const std::size_t half = text.size() / 2;
    bool ok = step(WriteAll(fd, text.data(), half));
    if (ok) {
      if (auto hook = saveFaultHook.load()) hook(half);
      ok = step(WriteAll(fd, text.data() + half, text.size() - half));
    }
    // fsync before the rename, so the renamed file already holds all its data.
    ok = ok && step(::fsync(fd) == 0);
    // The replaced file's permissions stay.
    ok = ok && step(!replaces || ::fchmod(fd, kept.st_mode & 07777) == 0);
    // close is evaluated before `&& ok` so the descriptor is closed even after an earlier failure.
    ok = step(::close(fd) == 0) && ok;
    ok = ok && step(::rename(temp.c_str(), path.c_str()) == 0);
    if (!ok) {
      ::unlink(temp.c_str());
      // Restores the first failure's errno, which unlink may have changed, for SaveFailed's
      // message.
      errno = failure;
      return SaveFailed(ERROR_CANTWRITE, "cannot write");
    }
    // Syncing the directory makes the rename itself durable; a failure here does not fail the
    // save.
    if (const int dirFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
      ::fsync(dirFd);
      ::close(dirFd);
    }
    pending.clear();
    loadError.clear();
    saveError.clear();
    // The tree written to disk becomes the in-memory tree, and its new identity is recorded so the
    // next EnsureFresh does not re-read this process's own save.
    AddVolatileKeys(fresh);
    tree = std::move(fresh);
    loaded = Identify(path);
    initialized = true;
    return ERROR_SUCCESS;
  }
};

Registry& Registry::Instance() {
  // Built once, on first call, by the function-local static, which also registers the exit-time
  // flush exactly once.
  static Registry* instance = [] {
    auto* r = new Registry;  // never destroyed: used from atexit and from other threads
    std::atexit([] { Registry::Instance().Flush(); });
    return r;
  }();
  return *instance;
}

Registry::Registry() : impl_(new Impl) {}
Registry::~Registry() { delete impl_; }

bool Registry::CreateKey(Hive hive, std::string_view path) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->EnsureFresh();
  const auto parts = reg::SplitKeyPath(path);
  // Only CreateKey checks each name with IsStorableKeyName; a path that is too deep or holds an
  // unstorable name creates nothing.
  if (parts.size() > reg::kMaxKeyDepth) return false;
  for (const auto& part : parts) {
    if (!reg::IsStorableKeyName(part)) return false;
  }
  // An existing key succeeds without recording an Op.
  if (FindNode(impl_->tree.Root(hive), parts)) return true;
  CreateNode(impl_->tree.Root(hive), parts);
  impl_->Record({Op::kCreateKey, hive, parts, {}, {}});
  return true;
}

bool Registry::KeyExists(Hive hive, std::string_view path) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->EnsureFresh();
  return FindNode(impl_->tree.Root(hive), reg::SplitKeyPath(path)) != nullptr;
}

bool Registry::DeleteTree(Hive hive, std::string_view path) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->EnsureFresh();
  const auto parts = reg::SplitKeyPath(path);
  // Deleting "" empties the whole hive, because DeleteNode clears the root.
  if (!FindNode(impl_->tree.Root(hive), parts)) return false;
  DeleteNode(impl_->tree.Root(hive), parts);
  impl_->Record({Op::kDeleteTree, hive, parts, {}, {}});
  return true;
}

std::vector<std::string> Registry::SubKeyNames(Hive hive, std::string_view path) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->EnsureFresh();
  std::vector<std::string> names;
  if (const reg::KeyNode* node = FindNode(impl_->tree.Root(hive), reg::SplitKeyPath(path))) {
    // Names come out in the map's upper-case order but with their stored spelling.
    for (const auto& [upper, child] : node->children) names.push_back(child->name);
  }
  return names;
}

std::vector<std::string> Registry::ValueNames(Hive hive, std::string_view path) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->EnsureFresh();
  std::vector<std::string> names;
  if (const reg::KeyNode* node = FindNode(impl_->tree.Root(hive), reg::SplitKeyPath(path))) {
    // Value names come out in creation order.
    for (const auto& [name, value] : node->values) names.push_back(name);
  }
  return names;
}

bool Registry::SetValue(Hive hive, std::string_view path, std::string_view name, const RegValue& value) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->EnsureFresh();
  const auto parts = reg::SplitKeyPath(path);
  if (parts.size() > reg::kMaxKeyDepth) return false;
  CreateNode(impl_->tree.Root(hive), parts)->SetValue(name, value);
  impl_->Record({Op::kSetValue, hive, parts, std::string(name), value});
  // The observer gets the path exactly as passed, not the split components, and runs while the
  // mutex is held.
  if (impl_->writeObserver) impl_->writeObserver(hive, std::string(path), std::string(name));
  return true;
}

void Registry::SetWriteObserver(WriteObserver observer) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->writeObserver = std::move(observer);
}

bool Registry::SetDword(Hive hive, std::string_view path, std::string_view name, DWORD value) {
  return SetValue(hive, path, name, DwordValue(value));
}

bool Registry::SetString(Hive hive, std::string_view path, std::string_view name, std::string_view cp932) {
  return SetValue(hive, path, name, StringValue(cp932));
}

bool Registry::SetBinary(Hive hive, std::string_view path, std::string_view name, const void* data, std::size_t size) {
  RegValue v;
  v.type = REG_BINARY;
  // A null pointer or zero size stores an empty REG_BINARY value.
  if (size > 0 && data != nullptr) v.data.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
  return SetValue(hive, path, name, v);
}

std::optional<RegValue> Registry::GetValue(Hive hive, std::string_view path, std::string_view name) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->EnsureFresh();
  reg::KeyNode* node = FindNode(impl_->tree.Root(hive), reg::SplitKeyPath(path));
  if (node == nullptr) return std::nullopt;
  const RegValue* v = node->FindValue(name);
  if (v == nullptr) return std::nullopt;
  return *v;
}

std::optional<DWORD> Registry::GetDword(Hive hive, std::string_view path, std::string_view name) const {
  const auto v = GetValue(hive, path, name);
  if (!v || v->type != REG_DWORD || v->data.size() != 4) return std::nullopt;
  DWORD d;
  std::memcpy(&d, v->data.data(), 4);
  return d;
}

std::optional<std::string> Registry::GetString(Hive hive, std::string_view path, std::string_view name) const {
  const auto v = GetValue(hive, path, name);
  // REG_EXPAND_SZ is accepted as well; the text is cut at the first NUL, so the bytes "ab", 0 give
  // "ab", and a value without a terminator is returned whole.
  if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return std::nullopt;
  std::string s(v->data.begin(), v->data.end());
  const std::size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  return s;
}

std::optional<std::vector<BYTE>> Registry::GetBinary(Hive hive, std::string_view path, std::string_view name) const {
  const auto v = GetValue(hive, path, name);
  if (!v || v->type != REG_BINARY) return std::nullopt;
  return v->data;
}

bool Registry::DeleteValue(Hive hive, std::string_view path, std::string_view name) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->EnsureFresh();
  const auto parts = reg::SplitKeyPath(path);
  reg::KeyNode* node = FindNode(impl_->tree.Root(hive), parts);
  // Only a deletion that removed something is recorded.
  if (node == nullptr || !node->DeleteValue(name)) return false;
  impl_->Record({Op::kDeleteValue, hive, parts, std::string(name), {}});
  return true;
}

LSTATUS Registry::Flush() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->Save();
}

bool Registry::HasPendingChanges() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // No EnsureFresh: pending changes belong to this process, whatever the file holds.
  return !impl_->pending.empty();
}

std::string Registry::LoadError() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // EnsureFresh runs first, so the answer reflects the file as it is now.
  impl_->EnsureFresh();
  return impl_->loadError;
}

void Registry::Reload() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // `pending` is cleared before EnsureFresh so nothing is replayed, and `initialized` false forces
  // a read even when the file's identity is unchanged.
  impl_->pending.clear();
  impl_->initialized = false;
  impl_->loadError.clear();
  impl_->EnsureFresh();
}

void Registry::RefreshVolatileKeys() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // EnsureFresh may already rebuild the volatile keys while reloading; the second call rebuilds
  // them from the current system profile in any case.
  impl_->EnsureFresh();
  AddVolatileKeys(impl_->tree);
}

std::string Registry::SaveError() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->saveError;
}

// No lock is taken: the path comes from PlatformRoot alone.
std::string Registry::FilePath() const { return Impl::StorePath(); }

// Takes effect from the next save's second half onward; null disables it.
void SetRegistrySaveFaultHook(void (*hook)(std::size_t bytesWritten)) { saveFaultHook.store(hook); }

namespace internal {

void RefreshVolatileRegistryKeys() { Registry::Instance().RefreshVolatileKeys(); }

void ReloadRegistry() { Registry::Instance().Reload(); }

}  // namespace internal

}  // namespace wv
