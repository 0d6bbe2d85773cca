/*
 * Holds the X CLIPBOARD selection for the program and reads other owners' data, all on one thread
 * with its own display connection. Callers on other threads queue jobs: Own returns at once, while
 * OwnerTargets and Read wait for the thread's answer. The thread runs queued jobs, then handles X
 * events, then sleeps in poll on the X socket and a wake pipe. As owner it answers TARGETS,
 * TIMESTAMP and the offered targets, making a target's bytes on its first request and sending long
 * data in INCR pieces. News that another client took the selection drops the offer and calls
 * othersTook.
 */
#include "platform/screen/x_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/screen/x_display_open.h"

namespace wv::screen {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = XClipboard::Bytes;

// How long another program may take for each answer (and each piece of a long one).
constexpr auto kAnswerTime = std::chrono::seconds(3);
// Data longer than this goes in pieces of it (the INCR protocol), whatever a request may carry.
constexpr std::size_t kLargestPiece = 256 * 1024;
// A reader that stops taking the pieces of long data is given up after this.
constexpr auto kTransferLife = std::chrono::seconds(30);

// A request to a window that is gone by then (a reader that ended) is no fault of this
// connection's: its errors are ignored, the other connections' go to the handler before ours.
std::atomic<Display*> quietDisplay{nullptr};
// Set once per process: installing again would make OnXError its own previous handler.
XErrorHandler previousErrorHandler = nullptr;
std::once_flag errorHandlerInstalled;

// Errors on the clipboard's connection are dropped, and others go to the handler that was there
// before, or are dropped when there was none.
int OnXError(Display* display, XErrorEvent* error) {
  if (display == quietDisplay.load()) return 0;
  return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

// A window property as read: its type, its unit (8, 16 or 32 bits) and its items (32-bit
// items come as longs, as the library hands them out).
struct Property {
  Atom type = None;
  int format = 0;
  // For format 32 each item takes sizeof(long) bytes, so 8 on a 64-bit build.
  Bytes bytes;
};

// Data offered to one reader in pieces.
struct Transfer {
  // Reader and property together match a PropertyDelete to its transfer; sent is the offset of the
  // next piece, and start bounds the transfer by kTransferLife.
  Window reader;
  Atom property;
  Atom type;
  std::shared_ptr<const Bytes> bytes;
  std::size_t sent = 0;
  Clock::time_point start;
};

}  // namespace

struct XClipboard::Impl {
  Display* display = nullptr;
  Window window = None;  // never shown: owns the selection and receives the answers
  // A byte written to wakeWrite makes Run's poll return, so queued jobs run without waiting for X
  // traffic.
  int wakeRead = -1, wakeWrite = -1;
  int fixesEvents = -1;  // the event base of the selection-owner news, -1 without them
  // Lowered in Open to fit the server's largest request.
  std::size_t piece = kLargestPiece;
  // Interned in Open before the thread starts. The answer property receives data we read, and
  // clock is appended to only to get a server time stamp.
  Atom clipboard = None, targets = None, timestamp = None, incr = None, answer = None, clock = None;
  // Called on the selection's thread.
  std::function<void()> othersTook;

  std::thread thread;
  std::mutex mutex;
  std::deque<std::function<void()>> jobs;
  // Guarded by mutex; once it is set, Post refuses new jobs.
  bool stopping = false;

  // Only on the selection's thread:
  std::map<std::string, Atom> atoms;
  bool owning = false;
  // Requests stamped before this time refer to an earlier owner and are refused.
  Time ownedSince = CurrentTime;
  std::vector<Target> offered;
  // Bytes per target name, made at the first request and cleared when ownership starts or ends.
  std::map<std::string, std::shared_ptr<const Bytes>> made;
  std::vector<Transfer> transfers;
  // The last owner and time passed to othersTook, so the same taking reported by SelectionClear
  // and by XFixes is passed on once.
  std::pair<Window, Time> lastTaking{None, CurrentTime};

  // The display is closed by ~XClipboard, not here.
  ~Impl() {
    if (wakeRead >= 0) close(wakeRead);
    if (wakeWrite >= 0) close(wakeWrite);
  }

  // Caches atoms because each XInternAtom is a round trip to the server.
  Atom Intern(const std::string& name) {
    auto it = atoms.find(name);
    if (it != atoms.end()) return it->second;
    const Atom a = XInternAtom(display, name.c_str(), False);
    atoms.emplace(name, a);
    return a;
  }

  // Queues work for the selection's thread; false once it is stopping.
  bool Post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex);
      if (stopping) return false;
      jobs.push_back(std::move(job));
    }
    const char byte = 1;
    // The pipe is non-blocking; when it is full a wake is already pending, so a failed write loses
    // nothing.
    [[maybe_unused]] ssize_t n = write(wakeWrite, &byte, 1);
    return true;
  }

  // Blocks the caller until the thread has run the job, so it must not be called from the
  // selection's thread itself. The job can capture result by reference because the caller waits on
  // answer. If Post refuses, the caller gets T{}.
  template <class T>
  T Ask(std::function<T()> job) {
    std::promise<T> result;
    std::future<T> answer = result.get_future();
    if (!Post([&] { result.set_value(job()); })) return T{};
    return answer.get();
  }

  void Run() {
    for (;;) {
      std::deque<std::function<void()>> todo;
      bool stop;
      {
        std::lock_guard lock(mutex);
        todo.swap(jobs);
        stop = stopping;
      }
      // Jobs run before the stop check, so jobs queued before stopping still run and their waiting
      // callers get answers.
      for (auto& job : todo) job();
      if (stop) return;
      // Events Xlib has already read into its queue would not wake poll, so they are drained
      // first.
      while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        Dispatch(e);
      }
      pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeRead, POLLIN, 0}};
      poll(fds, 2, -1);
      char drain[64];
      // Several Posts may leave several bytes; all of them are read so the next poll sleeps.
      if (fds[1].revents & POLLIN)
        while (read(wakeRead, drain, sizeof drain) > 0) {}
    }
  }

  void Dispatch(XEvent& e) {
    switch (e.type) {
      case SelectionRequest: Answer(e.xselectionrequest); break;
      case SelectionClear:
        if (e.xselectionclear.selection == clipboard)
          OwnerChanged(XGetSelectionOwner(display, clipboard), e.xselectionclear.time);
        break;
      case PropertyNotify:
        // A reader deleting a property we set is its request for the next INCR piece.
        if (e.xproperty.state == PropertyDelete) SendNextPiece(e.xproperty);
        break;
      default:
        // XFixes event codes start at the extension's event base found in Open.
        if (fixesEvents >= 0 && e.type == fixesEvents + XFixesSelectionNotify) {
          const auto& news = reinterpret_cast<const XFixesSelectionNotifyEvent&>(e);
          if (news.selection == clipboard) OwnerChanged(news.owner, news.selection_timestamp);
        }
        break;
    }
  }

  // Another program took the clipboard, or its owner went. The news may be older than our own
  // taking, and one taking may come as two pieces of news: each is passed on once.
  void OwnerChanged(Window owner, Time when) {
    // News of our own taking is ignored.
    if (XGetSelectionOwner(display, clipboard) == window) return;
    if (owning) {
      owning = false;
      offered.clear();
      made.clear();
    }
    // When the owner and time repeat the last news, othersTook is not called again.
    if (std::make_pair(owner, when) == lastTaking) return;
    lastTaking = {owner, when};
    othersTook();
  }

  // The server's time now: the time stamp of a change to our own window.
  Time ServerTime() {
    // Appending zero bytes leaves the property unchanged but still makes the server send a
    // PropertyNotify with its time. XIfEvent waits for that event and leaves other events queued.
    XChangeProperty(display, window, clock, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    XEvent e;
    XIfEvent(
        display, &e,
        [](Display*, XEvent* ev, XPointer self) -> Bool {
          const auto* impl = reinterpret_cast<const Impl*>(self);
          return ev->type == PropertyNotify && ev->xproperty.window == impl->window &&
                 ev->xproperty.atom == impl->clock;
        },
        reinterpret_cast<XPointer>(this));
    return e.xproperty.time;
  }

  // A server time rather than CurrentTime gives TIMESTAMP a real answer and lets Answer refuse
  // older requests.
  void Own(std::vector<Target> forms) {
    offered = std::move(forms);
    made.clear();
    ownedSince = ServerTime();
    XSetSelectionOwner(display, clipboard, window, ownedSince);
    // Stays false when the server did not make this window the owner.
    owning = XGetSelectionOwner(display, clipboard) == window;
    XFlush(display);
  }

  // The shared_ptr keeps the bytes alive for a running INCR transfer after made is cleared.
  std::shared_ptr<const Bytes> Made(const Target& t) {
    auto it = made.find(t.name);
    if (it == made.end()) it = made.emplace(t.name, std::make_shared<const Bytes>(t.make())).first;
    return it->second;
  }

  // A reply with property None refuses the request. A reply is sent in every case, so the
  // requester never waits out its time.
  void Answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // Readers of old name the target as the property.
    const Atom property = request.property != None ? request.property : request.target;
    const bool current = request.time == CurrentTime || request.time >= ownedSince;
    if (owning && request.selection == clipboard && current) {
      if (request.target == targets) {
        // The list names TARGETS and TIMESTAMP themselves, then each offered target, as 32-bit
        // atoms passed as longs.
        std::vector<long> list{static_cast<long>(targets), static_cast<long>(timestamp)};
        for (const Target& t : offered) list.push_back(static_cast<long>(Intern(t.name)));
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
        reply.property = property;
      } else if (request.target == timestamp) {
        const long since = static_cast<long>(ownedSince);
        XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&since), 1);
        reply.property = property;
      } else {
        // A target that is not offered leaves reply.property None.
        for (const Target& t : offered)
          if (Intern(t.name) == request.target) {
            Send(request.requestor, property, Intern(t.type), Made(t));
            reply.property = property;
            break;
          }
      }
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
  }

  // With a 256 KiB piece, a 1 MiB bitmap file is announced as INCR with the size 1048576 and then
  // goes in four pieces.
  void Send(Window reader, Atom property, Atom type, std::shared_ptr<const Bytes> bytes) {
    if (bytes->size() <= piece) {
      XChangeProperty(display, reader, property, type, 8, PropModeReplace, bytes->data(),
                      static_cast<int>(bytes->size()));
      return;
    }
    // In pieces: the reader deletes the property for each next one.
    XSelectInput(display, reader, PropertyChangeMask);
    const long size = static_cast<long>(bytes->size());
    // The INCR value is the total size. The reply Answer sends next makes the reader delete it,
    // which asks for the first piece.
    XChangeProperty(display, reader, property, incr, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&size),
                    1);
    transfers.push_back(Transfer{reader, property, type, std::move(bytes), 0, Clock::now()});
  }

  void SendNextPiece(const XPropertyEvent& deleted) {
    const auto now = Clock::now();
    // Transfers older than kTransferLife are dropped at each delete.
    std::erase_if(transfers, [&](const Transfer& t) { return now - t.start > kTransferLife; });
    auto t = std::find_if(transfers.begin(), transfers.end(),
                          [&](const Transfer& x) { return x.reader == deleted.window && x.property == deleted.atom; });
    if (t == transfers.end()) return;
    // After the last piece sent equals the size, so n is 0 and an empty property ends the data.
    // For example, 600 KiB in 256 KiB pieces goes as 256, 256, 88, then 0.
    const std::size_t n = std::min(piece, t->bytes->size() - t->sent);
    XChangeProperty(display, t->reader, t->property, t->type, 8, PropModeReplace, t->bytes->data() + t->sent,
                    static_cast<int>(n));
    t->sent += n;
    if (n == 0) {  // the empty piece that ends the data went out
      const Window reader = t->reader;
      transfers.erase(t);
      // Listening stops only when no other transfer goes to that reader.
      if (std::none_of(transfers.begin(), transfers.end(), [&](const Transfer& x) { return x.reader == reader; }))
        XSelectInput(display, reader, NoEventMask);
    }
    XFlush(display);
  }

  bool NextEvent(XEvent& e, Clock::time_point deadline) {
    while (!XPending(display)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      // The extra millisecond keeps a deadline that rounds down to zero from spinning.
      poll(&fd, 1, static_cast<int>(left) + 1);
    }
    XNextEvent(display, &e);
    return true;
  }

  // Reads and deletes our answer property.
  std::optional<Property> TakeAnswer() {
    Property p;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so this reads the whole property. Deleting it while
    // reading is what asks an INCR sender for its next piece.
    if (XGetWindowProperty(display, window, answer, 0, 0x1FFFFFFF, True, AnyPropertyType, &p.type, &p.format, &count,
                           &after, &data) != Success)
      return std::nullopt;
    if (data) {
      const std::size_t unit = p.format == 32 ? sizeof(long) : p.format == 16 ? sizeof(short) : 1;
      p.bytes.assign(data, data + count * unit);
      XFree(data);
    }
    return p;
  }

  // Asks the clipboard's owner for its data in one target and waits for it, serving whatever
  // else comes meanwhile.
  std::optional<Property> Convert(Atom target) {
    const Window owner = XGetSelectionOwner(display, clipboard);
    if (owner == None || owner == window) return std::nullopt;
    // Clears an old answer so it is not taken for this one.
    XDeleteProperty(display, window, answer);
    XConvertSelection(display, clipboard, target, answer, window, CurrentTime);
    XFlush(display);
    auto deadline = Clock::now() + kAnswerTime;
    bool inPieces = false;
    Property whole;
    XEvent e;
    while (NextEvent(e, deadline)) {
      // Once pieces are coming, a repeated SelectionNotify falls through to Dispatch.
      if (e.type == SelectionNotify && e.xselection.requestor == window && e.xselection.selection == clipboard &&
          e.xselection.target == target && !inPieces) {
        if (e.xselection.property == None) return std::nullopt;
        std::optional<Property> p = TakeAnswer();  // deleting it asks for the first piece
        // An answer other than INCR is the whole data. The INCR value is only a size and is not
        // kept.
        if (!p || p->type != incr) return p;
        inPieces = true;
        deadline = Clock::now() + kAnswerTime;
      } else if (inPieces && e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == answer &&
                 e.xproperty.state == PropertyNewValue) {
        std::optional<Property> p = TakeAnswer();
        if (!p) return std::nullopt;
        // The empty piece ends the data, and whole keeps the type and format of the last piece.
        if (p->bytes.empty()) return whole;
        whole.type = p->type;
        whole.format = p->format;
        whole.bytes.insert(whole.bytes.end(), p->bytes.begin(), p->bytes.end());
        // Each piece gets kAnswerTime of its own, so a long transfer has no bound in total.
        deadline = Clock::now() + kAnswerTime;
      } else {
        // Requests and ownership news that arrive while waiting are still handled.
        Dispatch(e);
      }
    }
    // On timeout, pieces already gathered are dropped.
    return std::nullopt;
  }

  std::vector<std::string> OwnerTargets() {
    std::optional<Property> p = Convert(targets);
    // Any failure or a reply in another format gives an empty list.
    if (!p || p->format != 32) return {};
    std::vector<Atom> list(p->bytes.size() / sizeof(long));
    for (std::size_t i = 0; i < list.size(); ++i) {
      long a;
      // memcpy is used because the bytes need not be aligned for long.
      std::memcpy(&a, p->bytes.data() + i * sizeof(long), sizeof a);
      list[i] = static_cast<Atom>(a);
    }
    std::vector<std::string> names;
    std::vector<char*> raw(list.size(), nullptr);
    // All the names come in one round trip, and each is freed after it is copied.
    if (!list.empty() && XGetAtomNames(display, list.data(), static_cast<int>(list.size()), raw.data())) {
      for (char* name : raw) {
        if (!name) continue;
        names.emplace_back(name);
        XFree(name);
      }
    }
    return names;
  }
};

XClipboard::XClipboard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Returns nullptr without a display or a pipe. Everything is set up before the thread starts, so
// the thread-only fields are not yet shared.
std::unique_ptr<XClipboard> XClipboard::Open(std::function<void()> othersTook) {
  Display* display = OpenXDisplayPatiently();
  if (!display) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->display = display;
  impl->othersTook = std::move(othersTook);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    XCloseDisplay(display);
    return nullptr;
  }
  impl->wakeRead = fds[0];
  impl->wakeWrite = fds[1];
  std::call_once(errorHandlerInstalled, [] { previousErrorHandler = XSetErrorHandler(OnXError); });
  quietDisplay.store(display);
  // A 1x1 window that is never mapped.
  impl->window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, impl->window, PropertyChangeMask);
  impl->clipboard = impl->Intern("CLIPBOARD");
  impl->targets = impl->Intern("TARGETS");
  impl->timestamp = impl->Intern("TIMESTAMP");
  impl->incr = impl->Intern("INCR");
  impl->answer = impl->Intern("WV_CLIPBOARD_ANSWER");
  impl->clock = impl->Intern("WV_CLIPBOARD_CLOCK");
  // XMaxRequestSize counts 4-byte units, and 1024 bytes are left for the request itself. At 65535
  // units that is 262140 - 1024 = 261116 bytes, a little under kLargestPiece.
  const std::size_t largestRequest = static_cast<std::size_t>(XMaxRequestSize(display)) * 4;
  impl->piece = std::min(kLargestPiece, largestRequest - 1024);
  // The client must state the XFixes version it speaks, here 5.0.
  int errors = 0, major = 5, minor = 0;
  if (XFixesQueryExtension(display, &impl->fixesEvents, &errors) && XFixesQueryVersion(display, &major, &minor))
    XFixesSelectSelectionInput(display, impl->window, impl->clipboard, XFixesSetSelectionOwnerNotifyMask);
  else
    impl->fixesEvents = -1;
  Impl* raw = impl.get();
  // When another client owns the clipboard at the start, othersTook runs as the thread's first
  // job.
  if (XGetSelectionOwner(display, raw->clipboard) != None) raw->Post([raw] { raw->othersTook(); });
  XFlush(display);
  raw->thread = std::thread([raw] { raw->Run(); });
  return std::unique_ptr<XClipboard>(new XClipboard(std::move(impl)));
}

// Jobs queued before stopping still run before Run returns, and the thread is joined before the
// window and the display go.
XClipboard::~XClipboard() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(impl_->wakeWrite, &byte, 1);
  impl_->thread.join();
  quietDisplay.store(nullptr);
  XDestroyWindow(impl_->display, impl_->window);
  XCloseDisplay(impl_->display);
}

// Asynchronous: ownership is taken later on the selection's thread.
void XClipboard::Own(std::vector<Target> targets) {
  Impl* impl = impl_.get();
  impl->Post([impl, forms = std::move(targets)]() mutable { impl->Own(std::move(forms)); });
}

std::vector<std::string> XClipboard::OwnerTargets() {
  Impl* impl = impl_.get();
  return impl->Ask<std::vector<std::string>>([impl] { return impl->OwnerTargets(); });
}

// Only 8-bit data is returned; any other format gives nullopt.
std::optional<Bytes> XClipboard::Read(const std::string& target) {
  Impl* impl = impl_.get();
  return impl->Ask<std::optional<Bytes>>([impl, target]() -> std::optional<Bytes> {
    std::optional<Property> p = impl->Convert(impl->Intern(target));
    if (!p || p->format != 8) return std::nullopt;
    return std::move(p->bytes);
  });
}

}  // namespace wv::screen
