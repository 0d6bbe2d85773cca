// The shared kernel host's side: one session per connected program, each served by a thread
// of its own that runs the program's requests on the kernel of this process, with the
// program's address space bound for its requests' caller memory.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <thread>

#include "platform/kernel/kernel_link.h"
#include "platform/kernel/kernel_sharing.h"
#include "platform/kernel/user_memory.h"
#include "platform/kernel/user_request.h"

namespace ks {
namespace {

// A request of a program that may pend: its output buffer here, its overlapped record, and
// whether the program was already told that it pends.
struct HostCall {
  // The state starts at kInCall. The completion callback and the pending path each
  // compare-exchange it from kInCall, so only the first of them takes that step. If the callback
  // wins (kCompletedInCall), the immediate reply carries the result. If the pending path wins
  // (kAnsweredPending), the callback later sends the result as a kCompletion.
  enum State { kInCall, kAnsweredPending, kCompletedInCall };
  // Buffered output lands here, and both the reply and a later completion copy from it; it stays
  // empty for direct I/O.
  std::vector<unsigned char> out;
  KS_OVERLAPPED overlapped{};
  KS_HANDLE handle = nullptr;
  std::uint64_t id = 0;
  bool direct = false;
  std::atomic<int> state{kInCall};
};

// Serves one connected program. One thread reads its calls in order and replies on the call
// socket. Completions of pended requests come from whichever thread completes them and go out on
// the event socket under sendMutex_. Ids given to the program map to host handles in handles_.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(int callFd, int eventFd, pid_t pid, bool is32bit)
      : callFd_(callFd), eventFd_(eventFd), pid_(pid), is32bit_(is32bit) {}
  // A completion callback that has locked the session keeps these sockets open until its send is
  // done.
  ~Session() {
    close(callFd_);
    close(eventFd_);
  }

  // Runs until the program disconnects or sends something Answer rejects, reaping finished pended
  // calls before each answer so their records do not pile up.
  void Serve() {
    link::Message message;
    while (link::Receive(callFd_, &message)) {
      Reap();
      if (!Answer(message)) break;
    }
    // The program went away (or broke the protocol): its handles close as at process exit.
    for (auto& [id, handle] : handles_) KsCloseHandle(handle);
    handles_.clear();
    // Records of calls that have finished after their handles closed are dropped here too.
    Reap();
    // Set under the send lock, so a completion racing with shutdown either goes out before this or
    // sees gone_ and sends nothing.
    std::lock_guard<std::mutex> lock(sendMutex_);
    gone_ = true;
  }

 private:
  // An op left at zero becomes kReply, so callers set op only for other answers such as kPending.
  bool Reply(link::Header header, const void* payload = nullptr, std::size_t bytes = 0) {
    if (header.op == 0) header.op = link::kReply;
    return link::Send(callFd_, header, payload, bytes);
  }

  // Returns false on a malformed call, an unknown op or a failed reply, and that ends Serve.
  bool Answer(const link::Message& message) {
    const link::Header& in = message.header;
    link::Header out;
    switch (in.op) {
      case link::kList: {
        GUID interfaceClass{};
        // A list call must carry exactly one GUID; anything else ends the session.
        if (message.bytes != sizeof interfaceClass) return false;
        std::memcpy(&interfaceClass, message.data(), sizeof interfaceClass);
        std::u16string all;
        for (const std::u16string& link : KsListDeviceInterfaces(interfaceClass)) {
          // A NUL follows each link, so the program splits the reply on NUL; an empty list gives
          // an empty payload.
          all += link;
          all += u'\0';
        }
        return Reply(out, all.data(), all.size() * sizeof(char16_t));
      }
      case link::kDescribe: {
        std::u16string text = KsGetInterfaceDeviceDescription(TextOf(message));
        return Reply(out, text.data(), text.size() * sizeof(char16_t));
      }
      case link::kCreate: {
        // A 32-bit program's requests carry the 32-bit block layouts.
        KS_HANDLE handle = KsCreateFile(TextOf(message), static_cast<ULONG>(pid_), is32bit_ || (in.flags & 1) != 0);
        // Success hands out a new id counting up from 1. On failure the reply keeps handle 0 and
        // carries the last error in information.
        if (handle) {
          out.handle = nextHandle_++;
          handles_[out.handle] = handle;
        } else {
          out.information = KsGetLastError();
        }
        return Reply(out);
      }
      case link::kControl: return Control(message);
      case link::kBatch: return Batch(message);
      case link::kCancel:
        // Unknown ids are ignored and still answered, so cancel and close always get a plain
        // reply.
        if (KS_HANDLE handle = Find(in.handle)) KsCancelIo(handle);
        return Reply(out);
      case link::kClose:
        if (KS_HANDLE handle = Find(in.handle)) {
          KsCloseHandle(handle);
          handles_.erase(in.handle);
        }
        return Reply(out);
      default: return false;
    }
  }

  // Runs one device control for the program. It answers either at once, with status, byte count
  // and buffered output, or with kPending; in the second case the result follows through notify.
  bool Control(const link::Message& message) {
    const link::Header& in = message.header;
    link::Header out;
    KS_HANDLE handle = Find(in.handle);
    const ULONG method = METHOD_FROM_CTL_CODE(in.code);
    auto call = std::make_shared<HostCall>();
    call->handle = handle;
    call->id = in.request;
    call->direct = method == METHOD_IN_DIRECT || method == METHOD_OUT_DIRECT;
    // A missing handle, an oversized buffered output or an input length that disagrees with the
    // payload all answer STATUS_INVALID_HANDLE instead of ending the session.
    if (!handle || (!call->direct && in.outLength > link::kMaxPayload) || message.bytes != in.inLength) {
      out.status = STATUS_INVALID_HANDLE;
      return Reply(out);
    }
    // A direct-I/O buffer stays in the program's memory, where the device reaches it (the
    // request's buffer description names the program); only a buffered answer is kept here.
    void* outBuffer = nullptr;
    if (call->direct) {
      // For direct I/O, information carries the program's own buffer address, used as it stands
      // under the bound address space.
      outBuffer = reinterpret_cast<void*>(static_cast<std::uintptr_t>(in.information));
    } else {
      call->out.assign(in.outLength, 0);
      outBuffer = call->out.data();
    }

    // The callback holds the session only weakly, so a completion after the session ended finds
    // nothing to send to. Its shared pointer to the call keeps the record alive until then.
    std::weak_ptr<Session> session = weak_from_this();
    auto notify = [session, call](NTSTATUS status, ULONG_PTR information) {
      int expectedState = HostCall::kInCall;
      if (call->state.compare_exchange_strong(expectedState, HostCall::kCompletedInCall)) return;
      if (auto alive = session.lock()) alive->SendCompletion(*call, status, information);
    };
    ULONG bytes = 0;
    // Caller memory resolves in the program's address space only between these two binds, and the
    // bind is cleared before any reply is sent.
    BindUserAddressSpace(pid_);
    BOOL done = internal::DeviceIoControlNotify(handle, in.code, in.inLength ? message.data() : nullptr, in.inLength,
                                                in.outLength ? outBuffer : nullptr, in.outLength, &bytes,
                                                &call->overlapped, notify);
    BindUserAddressSpace(0);
    const ULONG error = done ? ERROR_SUCCESS : KsGetLastError();
    if (!done && error == ERROR_IO_PENDING) {
      int expectedState = HostCall::kInCall;
      // Winning here means notify has not taken the state yet. It will see kAnsweredPending and
      // send the completion itself, while pended_ keeps the record until Reap finds it finished.
      if (call->state.compare_exchange_strong(expectedState, HostCall::kAnsweredPending)) {
        pended_.push_back(call);
        out.op = link::kPending;
        return Reply(out);
      }
      // Completed between the return and now: answer it here.
      done = KsGetOverlappedResult(handle, &call->overlapped, &bytes, TRUE);
    }
    out.status = static_cast<std::int32_t>(call->overlapped.Internal);
    out.information = bytes;
    // Example: a buffered call with outLength 64 that returns 16 bytes sends 16 bytes of output; a
    // direct call sends none, because out is empty.
    return Reply(out, call->out.data(), std::min<std::size_t>(bytes, call->out.size()));
  }

  // Requests sent together: each runs to its end in turn, and the answers go back together.
  bool Batch(const link::Message& message) {
    KS_HANDLE handle = Find(message.header.handle);
    std::vector<unsigned char> answers;
    std::vector<unsigned char> out;
    std::size_t at = 0;
    // Here the header's inLength counts entries, not bytes. Each entry is read at the cursor `at`,
    // and its input follows it.
    for (std::uint32_t i = 0; i < message.header.inLength; ++i) {
      link::BatchEntry entry;
      if (at + sizeof entry > message.bytes) return false;
      std::memcpy(&entry, message.data() + at, sizeof entry);
      at += sizeof entry;
      // An entry or input that runs past the payload, or an output above kMaxPayload, ends the
      // session instead of being answered.
      if (at + entry.inLength > message.bytes || entry.outLength > link::kMaxPayload) return false;
      const unsigned char* in = entry.inLength ? message.data() + at : nullptr;
      at += entry.inLength;
      out.assign(entry.outLength, 0);
      ULONG bytes = 0;
      BOOL done = FALSE;
      if (!handle) {
        SetLastError(ERROR_INVALID_HANDLE);
      } else if (METHOD_FROM_CTL_CODE(entry.code) != METHOD_BUFFERED) {
        SetLastError(ERROR_INVALID_PARAMETER);
      } else {
        BindUserAddressSpace(pid_);
        done = KsDeviceIoControl(handle, entry.code, in, entry.inLength, entry.outLength ? out.data() : nullptr,
                                 entry.outLength, &bytes, nullptr);
        BindUserAddressSpace(0);
      }
      entry.succeeded = done ? 1u : 0u;
      entry.error = done ? ERROR_SUCCESS : KsGetLastError();
      entry.bytes = bytes;
      // Each answer is the entry with its outcome, then at most outLength output bytes. For
      // example, outLength 8 with 4 bytes done gives sizeof(BatchEntry) + 4.
      const std::size_t back = std::min<std::size_t>(bytes, out.size());
      const auto* head = reinterpret_cast<const unsigned char*>(&entry);
      answers.insert(answers.end(), head, head + sizeof entry);
      answers.insert(answers.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(back));
      // If the answers outgrow one message, the whole batch ends the session, even though the
      // requests before this point already ran.
      if (answers.size() > link::kMaxPayload) return false;
    }
    return Reply(link::Header{}, answers.data(), answers.size());
  }

  // Runs on whatever thread completes the request and sends at most information bytes of buffered
  // output, none for direct I/O. The lock keeps completions from interleaving and from using the
  // socket once Serve has set gone_.
  void SendCompletion(const HostCall& call, NTSTATUS status, ULONG_PTR information) {
    link::Header out;
    out.op = link::kCompletion;
    out.request = call.id;
    out.status = status;
    out.information = information;
    const std::size_t bytes = std::min<std::size_t>(information, call.out.size());
    std::lock_guard<std::mutex> lock(sendMutex_);
    if (!gone_) link::Send(eventFd_, out, call.out.data(), bytes);
  }

  // Pended requests that have completed give their records back.
  void Reap() {
    // Called only from the Serve thread, as is every push in Control, so pended_ needs no lock.
    for (auto it = pended_.begin(); it != pended_.end();) {
      HostCall& call = **it;
      if (KsIsPending(&call.overlapped)) {
        ++it;
        continue;
      }
      ULONG bytes = 0;
      // The result is fetched and discarded; the program learns it from the completion that notify
      // sends.
      KsGetOverlappedResult(call.handle, &call.overlapped, &bytes, FALSE);
      it = pended_.erase(it);
    }
  }

  KS_HANDLE Find(std::uint32_t id) {
    auto found = handles_.find(id);
    return found == handles_.end() ? nullptr : found->second;
  }

  // The payload is read as UTF-16 with no terminator; an odd trailing byte is dropped.
  static std::u16string TextOf(const link::Message& message) {
    return std::u16string(reinterpret_cast<const char16_t*>(message.data()), message.bytes / sizeof(char16_t));
  }

  int callFd_, eventFd_;
  pid_t pid_;
  bool is32bit_;
  std::map<std::uint32_t, KS_HANDLE> handles_;
  std::uint32_t nextHandle_ = 1;
  std::list<std::shared_ptr<HostCall>> pended_;
  // Guards gone_ as well as the event socket.
  std::mutex sendMutex_;
  bool gone_ = false;
};

}  // namespace

// sessions counts live session threads; threads keeps every thread started until the destructor
// joins them.
struct KernelHostServer::Impl {
  int listenFd = -1;
  std::mutex mutex;
  int sessions = 0;
  std::list<std::thread> threads;
};

KernelHostServer::KernelHostServer() : impl_(new Impl) {}

// Closes the listener, then joins each session thread, so destruction waits until every connected
// program has gone.
KernelHostServer::~KernelHostServer() {
  if (impl_->listenFd >= 0) close(impl_->listenFd);
  for (std::thread& thread : impl_->threads) thread.join();
  delete impl_;
}

// Binds in the abstract namespace: the zero byte at the start of sun_path makes a socket with no
// file, and the length passed leaves out the rest of the array. A longer name is cut short.
bool KernelHostServer::Listen() {
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = KernelHostAddress();
  std::memcpy(address.sun_path + 1, name.data(), std::min(name.size(), sizeof address.sun_path - 1));
  const socklen_t length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + std::min(name.size(), sizeof address.sun_path - 1));
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 64) != 0) {
    close(fd);
    return false;
  }
  impl_->listenFd = fd;
  return true;
}

// Accepts programs until no session has existed for lingerMs, polling the listener every 50 ms so
// the idle check keeps running. With lingerMs 0 and no session, the loop ends on its first pass.
void KernelHostServer::Serve(unsigned lingerMs, const std::function<void()>& beforeWelcome) {
  using Clock = std::chrono::steady_clock;
  auto idleSince = Clock::now();
  for (;;) {
    int sessions;
    {
      std::lock_guard<std::mutex> lock(impl_->mutex);
      sessions = impl_->sessions;
    }
    // While any session lives, the idle time starts over.
    if (sessions > 0) idleSince = Clock::now();
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - idleSince);
    if (sessions == 0 && idle.count() >= lingerMs) break;
    pollfd waiting{impl_->listenFd, POLLIN, 0};
    if (poll(&waiting, 1, 50) <= 0) continue;
    int callFd = accept4(impl_->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (callFd < 0) continue;
    // The greeting brings the program's completion socket; its identity is the socket's peer.
    timeval patience{2, 0};
    // A client gets two seconds to send its greeting, so a silent connection cannot stall the
    // accept loop. The limit is lifted once the greeting arrives.
    setsockopt(callFd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    link::Message hello;
    int eventFd = -1;
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    // Only programs of the host's own user are served: the address is visible to every user.
    if (!link::Receive(callFd, &hello, &eventFd) || hello.header.op != link::kHello || eventFd < 0 ||
        getsockopt(callFd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0 || peer.uid != getuid()) {
      if (eventFd >= 0) close(eventFd);
      close(callFd);
      continue;
    }
    timeval forever{0, 0};
    setsockopt(callFd, SOL_SOCKET, SO_RCVTIMEO, &forever, sizeof forever);
    link::SizeBuffers(callFd);
    link::SizeBuffers(eventFd);
    // The hook runs on the accept thread after the program passed the checks, before it learns the
    // host's pid.
    if (beforeWelcome) beforeWelcome();
    link::Header welcome;
    welcome.op = link::kReply;
    welcome.information = static_cast<std::uint64_t>(getpid());
    if (!link::Send(callFd, welcome, nullptr, 0)) {
      close(eventFd);
      close(callFd);
      continue;
    }
    // The pid comes from the peer credentials, while the 32-bit flag comes from the greeting.
    auto session = std::make_shared<Session>(callFd, eventFd, peer.pid, (hello.header.flags & 1) != 0);
    std::lock_guard<std::mutex> lock(impl_->mutex);
    ++impl_->sessions;
    // The thread holds the session while Serve runs; the count drops only after Serve has closed
    // the program's handles.
    impl_->threads.emplace_back([this, session] {
      session->Serve();
      std::lock_guard<std::mutex> done(impl_->mutex);
      --impl_->sessions;
    });
  }
  // No program left: stop taking new ones (a program that connects now starts a new host).
  close(impl_->listenFd);
  // Reset so the destructor does not close the listener again.
  impl_->listenFd = -1;
}

}  // namespace ks
