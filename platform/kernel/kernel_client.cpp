// A program's side of the shared kernel host: the connection (made on demand, the host
// started when none answers), the calls, the reader of completions, and what happens when
// the host goes away.
#include "platform/kernel/kernel_client.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <thread>

#include "platform/base/files.h"
#include "platform/kernel/kernel_link.h"
#include "platform/kernel/kernel_sharing.h"
#include "platform/kernel/user_request.h"

extern char** environ;

namespace ks {
namespace {

using internal::UserRequest;

// How long a program keeps trying to reach a host it started before it gives up.
constexpr auto kConnectPatience = std::chrono::seconds(10);

BOOL Fail(ULONG error) {
  SetLastError(error);
  return FALSE;
}

sockaddr_un AddressOf(const std::string& name, socklen_t* length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Abstract address: a leading NUL, no file to leave behind.
  const std::size_t bytes = std::min(name.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name.data(), bytes);
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bytes);
  return address;
}

// Starts the host detached from this program (it outlives it), with its standard output
// discarded and its diagnostics in the platform root's kernel-host.log.
void StartHost(const KernelHostLaunch& launch) {
  std::vector<std::string> words{launch.program, "--root", wv::PlatformRoot()};
  words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string log = wv::PlatformRoot() + "/kernel-host.log";
  pid_t child = fork();
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      int nothing = open("/dev/null", O_RDWR);
      int diagnostics = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(nothing, 0);
      dup2(nothing, 1);
      dup2(diagnostics >= 0 ? diagnostics : nothing, 2);
      close_range(3, ~0U, 0);
      execve(argv[0], argv.data(), environ);
      _exit(127);
    }
    _exit(0);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}

class Connection {
 public:
  // ---- Mode ----
  void Share(const KernelHostLaunch& launch) {
    std::lock_guard<std::mutex> lock(mutex_);
    shared_ = true;
    launch_ = launch;
  }
  void Unshare() {
    std::lock_guard<std::mutex> lock(mutex_);
    shared_ = false;
  }
  bool Shared() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shared_;
  }
  bool Connected() {
    std::lock_guard<std::mutex> lock(mutex_);
    return callFd_ >= 0 && !dead_;
  }
  int HostPid() {
    std::lock_guard<std::mutex> lock(mutex_);
    return callFd_ >= 0 && !dead_ ? static_cast<int>(hostPid_) : 0;
  }

  // The current connection's number, connecting first when there is none; 0 when no host
  // could be reached.
  std::uint64_t Ensure() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (callFd_ >= 0 && !dead_) return number_;
    lock.unlock();
    // One thread connects; the others wait for its connection.
    std::lock_guard<std::mutex> connecting(connectMutex_);
    DropConnected();  // a dead connection's leftovers
    lock.lock();
    if (callFd_ >= 0 && !dead_) return number_;
    const KernelHostLaunch launch = launch_;
    lock.unlock();

    const auto deadline = std::chrono::steady_clock::now() + kConnectPatience;
    auto pause = std::chrono::milliseconds(1);
    auto nextStart = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
      int callFd = -1, eventFd = -1;
      pid_t host = 0;
      if (TryConnect(&callFd, &eventFd, &host)) {
        // Where the system restricts who may reach another process's memory, let the host.
        prctl(PR_SET_PTRACER, static_cast<unsigned long>(host), 0, 0, 0);
        lock.lock();
        callFd_ = callFd;
        eventFd_ = eventFd;
        hostPid_ = host;
        dead_ = false;
        ++number_;
        reader_ = std::thread([this, eventFd, number = number_] { ReadCompletions(eventFd, number); });
        return number_;
      }
      if (std::chrono::steady_clock::now() >= nextStart && !launch.program.empty()) {
        StartHost(launch);
        nextStart = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      }
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    return 0;
  }

  // Ends the connection once this program holds no handle (completions already sent are
  // still delivered; what could never complete ends with "device not connected").
  void ReleaseIfIdle() {
    std::lock_guard<std::mutex> connecting(connectMutex_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (handles_ != 0) return;
    }
    DropConnected();
  }

  void HandleOpened() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++handles_;
  }
  void HandleClosed() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (handles_ > 0) --handles_;
  }

  // One call and its reply; FALSE when the host is gone.
  bool Call(std::uint64_t number, const link::Header& header, const void* payload, std::size_t bytes,
            link::Message* reply) {
    std::lock_guard<std::mutex> call(callMutex_);
    callsSent_.fetch_add(1, std::memory_order_relaxed);
    int fd;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (dead_ || callFd_ < 0 || number != number_) return false;
      fd = callFd_;
    }
    if (link::Send(fd, header, payload, bytes) && link::Receive(fd, reply)) return true;
    MarkDead();
    return false;
  }

  // Registers a request whose completion may come from the reader; 0 when not connected.
  std::uint64_t Register(std::uint64_t number, const std::shared_ptr<UserRequest>& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (dead_ || number != number_) return 0;
    const std::uint64_t id = nextRequest_++;
    inFlight_[id] = request;
    return id;
  }
  void Unregister(std::uint64_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    inFlight_.erase(id);
  }
  std::uint64_t CallsSent() const { return callsSent_.load(std::memory_order_relaxed); }
  bool Live(std::uint64_t number) {
    std::lock_guard<std::mutex> lock(mutex_);
    return !dead_ && callFd_ >= 0 && number == number_;
  }

 private:
  static bool TryConnect(int* callFd, int* eventFd, pid_t* host) {
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    socklen_t length = 0;
    sockaddr_un address = AddressOf(KernelHostAddress(), &length);
    int pair[2] = {-1, -1};
    // The address is visible to every user: only a host of this program's own user is used
    // (it is about to be allowed to reach this program's memory).
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
              getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) == 0 && peer.uid == getuid() &&
              socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) == 0;
    if (ok) {
      link::SizeBuffers(fd);
      link::SizeBuffers(pair[0]);
      link::Header hello;
      hello.op = link::kHello;
      hello.flags = sizeof(void*) == 4 ? 1u : 0u;
      link::Message reply;
      ok = link::Send(fd, hello, nullptr, 0, pair[1]) && link::Receive(fd, &reply) && reply.header.op == link::kReply;
      if (ok) *host = peer.pid;
    }
    if (pair[1] >= 0) close(pair[1]);
    if (!ok) {
      close(fd);
      if (pair[0] >= 0) close(pair[0]);
      return false;
    }
    *callFd = fd;
    *eventFd = pair[0];
    return true;
  }

  void ReadCompletions(int fd, std::uint64_t number) {
    link::Message message;
    while (link::Receive(fd, &message)) {
      if (message.header.op != link::kCompletion) continue;
      std::shared_ptr<UserRequest> request;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = inFlight_.find(message.header.request);
        if (found == inFlight_.end()) continue;
        request = found->second;
        inFlight_.erase(found);
      }
      Deliver(*request, message);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (number == number_) FailInFlightLocked();
  }

  void MarkDead() {
    std::lock_guard<std::mutex> lock(mutex_);
    FailInFlightLocked();
  }

  // The host went away: nothing pended will complete, so everything ends with an error.
  void FailInFlightLocked() {
    dead_ = true;
    for (auto& [id, request] : inFlight_) request->Finish(STATUS_DEVICE_REMOVED, 0);
    inFlight_.clear();
  }

  // Ends the connection (the caller holds connectMutex_).
  void DropConnected() {
    std::thread reader;
    int callFd, eventFd;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      callFd = callFd_;
      eventFd = eventFd_;
      callFd_ = eventFd_ = -1;
      reader = std::move(reader_);
      dead_ = false;
    }
    if (callFd >= 0) shutdown(callFd, SHUT_RDWR);
    if (eventFd >= 0) shutdown(eventFd, SHUT_RDWR);
    if (reader.joinable()) reader.join();
    std::lock_guard<std::mutex> call(callMutex_);
    if (callFd >= 0) close(callFd);
    if (eventFd >= 0) close(eventFd);
  }

 public:
  static void Deliver(UserRequest& request, const link::Message& message) {
    const std::size_t bytes = std::min<std::size_t>(message.bytes, request.outLength);
    if (request.outBuffer && bytes) std::memcpy(request.outBuffer, message.data(), bytes);
    request.Finish(message.header.status, static_cast<ULONG_PTR>(message.header.information));
  }

 private:
  std::mutex connectMutex_;  // held while connecting or disconnecting, before mutex_
  std::mutex mutex_;
  std::mutex callMutex_;
  bool shared_ = false;
  KernelHostLaunch launch_;
  int callFd_ = -1, eventFd_ = -1;
  pid_t hostPid_ = 0;
  bool dead_ = false;
  std::uint64_t number_ = 0;
  std::thread reader_;
  std::map<std::uint64_t, std::shared_ptr<UserRequest>> inFlight_;
  std::uint64_t nextRequest_ = 1;
  int handles_ = 0;
  std::atomic<std::uint64_t> callsSent_{0};
};

Connection& Host() {
  static Connection* connection = new Connection;  // never destroyed: used until the very end
  return *connection;
}

// The reply of this thread's calls: its buffer is sized for the largest message once, not at
// every call.
link::Message& ReplyBuffer() {
  thread_local link::Message reply;
  return reply;
}

link::Header HeaderOf(link::Op op, std::uint32_t handle = 0) {
  link::Header header;
  header.op = op;
  header.handle = handle;
  return header;
}

}  // namespace

void UseSharedKernelHost(const KernelHostLaunch& launch) { Host().Share(launch); }
void UseInProcessKernel() { Host().Unshare(); }
bool UsesSharedKernelHost() { return Host().Shared(); }
bool ConnectedToKernelHost() { return Host().Connected(); }
int KernelHostProcessId() { return Host().HostPid(); }
std::uint64_t KernelHostCallsSent() { return Host().CallsSent(); }

std::string KernelHostAddress() {
  // FNV-1a of the root: one host per platform root, whatever the length of its path.
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : wv::PlatformRoot()) hash = (hash ^ c) * 1099511628211ull;
  char text[40];
  std::snprintf(text, sizeof text, "vodozedu-kernel-%016llx", static_cast<unsigned long long>(hash));
  return text;
}

namespace remote {

bool Active() { return Host().Shared(); }

std::vector<std::u16string> ListInterfaces(const GUID& interfaceClass) {
  std::vector<std::u16string> links;
  std::uint64_t number = Host().Ensure();
  link::Message& reply = ReplyBuffer();
  if (number && Host().Call(number, HeaderOf(link::kList), &interfaceClass, sizeof interfaceClass, &reply)) {
    std::u16string all(reinterpret_cast<const char16_t*>(reply.data()), reply.bytes / sizeof(char16_t));
    for (std::size_t start = 0; start < all.size();) {
      std::size_t end = all.find(u'\0', start);
      if (end == std::u16string::npos) end = all.size();
      if (end > start) links.push_back(all.substr(start, end - start));
      start = end + 1;
    }
  }
  Host().ReleaseIfIdle();
  return links;
}

std::u16string Describe(const std::u16string& symbolicLink) {
  std::u16string text;
  std::uint64_t number = Host().Ensure();
  link::Message& reply = ReplyBuffer();
  if (number && Host().Call(number, HeaderOf(link::kDescribe), symbolicLink.data(),
                            symbolicLink.size() * sizeof(char16_t), &reply))
    text.assign(reinterpret_cast<const char16_t*>(reply.data()), reply.bytes / sizeof(char16_t));
  Host().ReleaseIfIdle();
  return text;
}

KS_HANDLE Create(const std::u16string& symbolicLink, bool is32bitProcess) {
  std::uint64_t number = Host().Ensure();
  link::Message& reply = ReplyBuffer();
  link::Header header = HeaderOf(link::kCreate);
  header.flags = is32bitProcess ? 1u : 0u;
  if (!number || !Host().Call(number, header, symbolicLink.data(), symbolicLink.size() * sizeof(char16_t), &reply)) {
    Host().ReleaseIfIdle();
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return nullptr;
  }
  if (reply.header.handle == 0) {
    Host().ReleaseIfIdle();
    SetLastError(static_cast<ULONG>(reply.header.information));
    return nullptr;
  }
  auto* handle = new KsDeviceHandle;
  handle->link = symbolicLink;
  handle->processId = static_cast<ULONG>(getpid());
  handle->is32bit = is32bitProcess;
  handle->remote = true;
  handle->remoteHandle = reply.header.handle;
  handle->connection = number;
  Host().HandleOpened();
  return handle;
}

BOOL Control(KS_HANDLE handle, ULONG ioControlCode, const void* inBuffer, ULONG inLength, void* outBuffer,
             ULONG outLength, ULONG* bytesReturned, KS_OVERLAPPED* overlapped) {
  auto request = std::make_shared<UserRequest>();
  request->outBuffer = outBuffer;
  request->outLength = outBuffer ? outLength : 0;
  const std::uint64_t id = Host().Register(handle->connection, request);
  if (id == 0) return Fail(ERROR_DEVICE_NOT_CONNECTED);

  // Direct I/O lends the output buffer to the device as it is: the host reaches it in this
  // program's memory for as long as the request lasts, and no bytes travel.
  const ULONG method = METHOD_FROM_CTL_CODE(ioControlCode);
  const bool direct = method == METHOD_IN_DIRECT || method == METHOD_OUT_DIRECT;
  if (inLength > link::kMaxPayload || (!direct && outLength > link::kMaxPayload)) {
    Host().Unregister(id);
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (direct) request->outBuffer = nullptr;  // nothing comes back into it at the completion
  const std::size_t bytes = inBuffer ? inLength : 0;
  link::Header header = HeaderOf(link::kControl, handle->remoteHandle);
  header.request = id;
  header.code = ioControlCode;
  header.inLength = inBuffer ? inLength : 0;
  header.outLength = outBuffer ? outLength : 0;
  if (direct) header.information = reinterpret_cast<std::uintptr_t>(outBuffer);
  link::Message& reply = ReplyBuffer();
  if (!Host().Call(handle->connection, header, inBuffer, bytes, &reply)) {
    Host().Unregister(id);
    return Fail(ERROR_DEVICE_NOT_CONNECTED);
  }
  if (reply.header.op == link::kReply) {
    Host().Unregister(id);
    Connection::Deliver(*request, reply);
  } else if (overlapped) {
    internal::TrackPending(handle, request);
  }
  return internal::AnswerIssuedRequest(request, overlapped, bytesReturned);
}

BOOL ControlBatch(KS_HANDLE handle, KS_CONTROL_REQUEST* requests, ULONG count) {
  std::vector<unsigned char> payload;
  std::size_t answers = 0;
  for (ULONG i = 0; i < count; ++i) {
    const KS_CONTROL_REQUEST& r = requests[i];
    link::BatchEntry entry;
    entry.code = r.IoControlCode;
    entry.inLength = r.InBuffer ? r.InLength : 0;
    entry.outLength = r.OutBuffer ? r.OutLength : 0;
    const auto* in = static_cast<const unsigned char*>(r.InBuffer);
    const auto* head = reinterpret_cast<const unsigned char*>(&entry);
    payload.insert(payload.end(), head, head + sizeof entry);
    if (entry.inLength) payload.insert(payload.end(), in, in + entry.inLength);
    answers += sizeof entry + entry.outLength;
  }
  if (payload.size() > link::kMaxPayload || answers > link::kMaxPayload) return Fail(ERROR_INVALID_PARAMETER);
  link::Header header = HeaderOf(link::kBatch, handle->remoteHandle);
  header.inLength = count;
  link::Message& reply = ReplyBuffer();
  if (!Host().Call(handle->connection, header, payload.data(), payload.size(), &reply))
    return Fail(ERROR_DEVICE_NOT_CONNECTED);
  std::size_t at = 0;
  for (ULONG i = 0; i < count; ++i) {
    link::BatchEntry entry;
    if (at + sizeof entry > reply.bytes) return Fail(ERROR_DEVICE_NOT_CONNECTED);
    std::memcpy(&entry, reply.data() + at, sizeof entry);
    at += sizeof entry;
    KS_CONTROL_REQUEST& r = requests[i];
    const std::size_t bytes = std::min<std::size_t>(entry.bytes, r.OutBuffer ? r.OutLength : 0);
    if (at + bytes > reply.bytes) return Fail(ERROR_DEVICE_NOT_CONNECTED);
    if (bytes) std::memcpy(r.OutBuffer, reply.data() + at, bytes);
    at += bytes;
    r.Succeeded = entry.succeeded ? TRUE : FALSE;
    r.Error = entry.error;
    r.BytesReturned = entry.bytes;
  }
  return TRUE;
}

BOOL Cancel(KS_HANDLE handle) {
  link::Message& reply = ReplyBuffer();
  if (!Host().Call(handle->connection, HeaderOf(link::kCancel, handle->remoteHandle), nullptr, 0, &reply))
    return Fail(ERROR_DEVICE_NOT_CONNECTED);
  return TRUE;
}

BOOL Close(KS_HANDLE handle) {
  link::Message& reply = ReplyBuffer();
  if (Host().Live(handle->connection))
    Host().Call(handle->connection, HeaderOf(link::kClose, handle->remoteHandle), nullptr, 0, &reply);
  // The host cancelled what was pending; its completions are on their way (or, with the host
  // gone, already failed).
  internal::DetachPending(handle);
  delete handle;
  Host().HandleClosed();
  Host().ReleaseIfIdle();
  return TRUE;
}

}  // namespace remote
}  // namespace ks
