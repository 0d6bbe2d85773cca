/*
 * Carries the Win32 communication-device calls onto Linux terminals. CreateFileA turns a COM name
 * into a device path through SerialDevicePath, opens it non-blocking, locks it and wraps the
 * descriptor in a SerialPortObject that RegisterHandle turns into a HANDLE. Every later call finds
 * that object again through PortOf. The object keeps the last DCB and COMMTIMEOUTS under its
 * mutex. Read turns the time-outs into poll waits, and a sticky flag records that the far end has
 * gone.
 */
#include "platform/serial/serial.h"

#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>  // std::chrono without <chrono>, whose "µs" does not convert to CP932

#include "platform/base/files.h"

namespace {

using Clock = std::chrono::steady_clock;

// Function-local statics are built on first use; the pattern list is read or replaced only while
// this lock is held.
std::mutex& PatternLock() {
  static std::mutex lock;
  return lock;
}
std::vector<std::string>& AdapterPatterns() {
  static std::vector<std::string> patterns;
  return patterns;
}

// "COM3", "com3", "\\.\COM12" -> 3, 3, 12; nullopt for any other name.
std::optional<int> ComPortNumber(const char* name) {
  std::string_view text(name);
  if (text.starts_with("\\\\.\\")) text.remove_prefix(4);
  // After the prefix, "COM" plus one to three digits gives sizes 4..6.
  if (text.size() < 4 || text.size() > 6) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != "COM"[i]) return std::nullopt;
  }
  int number = 0;
  for (char c : text.substr(3)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // Rejects a leading zero ("COM03") and numbers outside 1..255; "COM999" passes the size check
  // but fails here.
  if (text[3] == '0' || number < 1 || number > 255) return std::nullopt;
  return number;
}

struct SpeedEntry {
  DWORD baud;
  speed_t speed;
};
// Only these rates map to a termios speed, so a rate such as CBR_14400 finds no entry and SetState
// refuses it.
constexpr SpeedEntry kSpeeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

std::optional<speed_t> SpeedOf(DWORD baud) {
  for (const SpeedEntry& e : kSpeeds) {
    if (e.baud == baud) return e.speed;
  }
  return std::nullopt;
}
DWORD BaudOf(speed_t speed) {
  for (const SpeedEntry& e : kSpeeds) {
    if (e.speed == speed) return e.baud;
  }
  // An unlisted terminal speed reads back as a baud rate of 0.
  return 0;
}

class SerialPortObject : public wv::KernelObject {
 public:
  // Takes ownership of the descriptor and closes it in the destructor. The starting DCB is binary
  // with 8 data bits and the port's present input speed. The zeroed time-outs make Read wait for
  // every byte asked for.
  explicit SerialPortObject(int fd) : fd_(fd) {
    dcb_ = {};
    dcb_.DCBlength = sizeof(DCB);
    dcb_.fBinary = 1;
    dcb_.ByteSize = 8;
    dcb_.XonChar = 0x11;
    dcb_.XoffChar = 0x13;
    // A communication device reads raw bytes from the start: no line editing, no echo.
    termios t{};
    if (tcgetattr(fd_, &t) == 0) {
      dcb_.BaudRate = BaudOf(cfgetispeed(&t));
      cfmakeraw(&t);
      t.c_cflag |= CREAD | CLOCAL;
      // With VMIN and VTIME at 0 the kernel read never waits; all waiting is done by poll in Read.
      t.c_cc[VMIN] = 0;
      t.c_cc[VTIME] = 0;
      tcsetattr(fd_, TCSANOW, &t);
    }
    timeouts_ = {};
  }
  ~SerialPortObject() override { close(fd_); }
  const char* TypeName() const override { return "serial port"; }

  BOOL GetState(DCB* dcb) {
    std::lock_guard lock(mutex_);
    *dcb = dcb_;
    return TRUE;
  }

  BOOL SetState(const DCB& dcb) {
    std::optional<speed_t> speed = SpeedOf(dcb.BaudRate);
    // Everything is checked before the terminal is touched, so a refused DCB leaves both the
    // device and the stored state as they were. One and a half stop bits is accepted only with 5
    // data bits, and two stop bits only with more than 5.
    if (!speed || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY || dcb.StopBits > TWOSTOPBITS ||
        (dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5) || (dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return Fail(errno);
    // Starting from raw mode each time keeps flags from an earlier SetState from lingering; the
    // speed is set right after.
    cfmakeraw(&t);
    cfsetispeed(&t, *speed);
    cfsetospeed(&t, *speed);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // ByteSize 5..8 indexes 0..3, e.g. 7 picks CS7.
    t.c_cflag |= kSizes[dcb.ByteSize - 5];
    if (dcb.Parity != NOPARITY) {
      t.c_cflag |= PARENB;
      // Odd gives PARENB|PARODD, even PARENB alone, mark PARENB|PARODD|CMSPAR, and space
      // PARENB|CMSPAR.
      if (dcb.Parity == ODDPARITY || dcb.Parity == MARKPARITY) t.c_cflag |= PARODD;
      if (dcb.Parity == MARKPARITY || dcb.Parity == SPACEPARITY) t.c_cflag |= CMSPAR;
      if (dcb.fParity) t.c_iflag |= INPCK;
    }
    // termios has no 1.5 stop bits, so ONE5STOPBITS also becomes two (CSTOPB).
    if (dcb.StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;
    if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (dcb.fOutX) t.c_iflag |= IXON;
    if (dcb.fInX) t.c_iflag |= IXOFF;
    t.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(fd_, TCSANOW, &t) != 0) return Fail(errno);
    // Modem lines: a pseudo-terminal has none, so their errors are ignored.
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    // Any control mode other than DISABLE raises the line, handshake included.
    ioctl(fd_, dcb.fDtrControl == DTR_CONTROL_DISABLE ? TIOCMBIC : TIOCMBIS, &dtr);
    ioctl(fd_, dcb.fRtsControl == RTS_CONTROL_DISABLE ? TIOCMBIC : TIOCMBIS, &rts);
    // The DCB is stored only after the terminal accepted it, so GetState reports what was applied.
    std::lock_guard lock(mutex_);
    dcb_ = dcb;
    dcb_.DCBlength = sizeof(DCB);
    return TRUE;
  }

  COMMTIMEOUTS Timeouts() {
    std::lock_guard lock(mutex_);
    return timeouts_;
  }
  void SetTimeouts(const COMMTIMEOUTS& t) {
    std::lock_guard lock(mutex_);
    timeouts_ = t;
  }
  void SetQueues(DWORD in, DWORD out) {
    std::lock_guard lock(mutex_);
    inQueue_ = in;
    outQueue_ = out;
  }

  // Only the two CLEAR flags act; if flushing input fails, output is not flushed.
  BOOL Purge(DWORD flags) {
    if ((flags & PURGE_RXCLEAR) && tcflush(fd_, TCIFLUSH) != 0) return Fail(errno);
    if ((flags & PURGE_TXCLEAR) && tcflush(fd_, TCOFLUSH) != 0) return Fail(errno);
    return TRUE;
  }

  BOOL ClearError(DWORD* errors, COMSTAT* stat) {
    if (Gone()) return Fail(EIO);
    int in = 0;
    int out = 0;
    if (ioctl(fd_, FIONREAD, &in) != 0) return Fail(errno);
    // A device that cannot report its output queue counts it as empty.
    if (ioctl(fd_, TIOCOUTQ, &out) != 0) out = 0;
    if (errors != nullptr) *errors = 0;
    if (stat != nullptr) {
      *stat = {};
      stat->cbInQue = static_cast<DWORD>(std::max(in, 0));
      stat->cbOutQue = static_cast<DWORD>(std::max(out, 0));
    }
    return TRUE;
  }

  BOOL Read(BYTE* buffer, DWORD toRead, DWORD* read) {
    // Time-outs and fNull are copied once, so a SetCommTimeouts during a read affects only later
    // reads.
    const COMMTIMEOUTS t = Timeouts();
    bool stripNul;
    {
      std::lock_guard lock(mutex_);
      stripNul = dcb_.fNull != 0;
    }
    const bool returnAtOnce =
        t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0;
    const bool waitForAny = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
                            t.ReadTotalTimeoutConstant > 0 && t.ReadTotalTimeoutConstant < MAXDWORD;
    std::optional<Clock::time_point> totalEnd;
    if (waitForAny) {
      totalEnd = Clock::now() + std::chrono::milliseconds(t.ReadTotalTimeoutConstant);
    } else if (!returnAtOnce && (t.ReadTotalTimeoutMultiplier != 0 || t.ReadTotalTimeoutConstant != 0)) {
      // 64-bit arithmetic keeps MAXDWORD x toRead from wrapping; e.g. multiplier 10, constant 100
      // and 5 bytes give a 150 ms total.
      const unsigned long long ms =
          static_cast<unsigned long long>(t.ReadTotalTimeoutMultiplier) * toRead + t.ReadTotalTimeoutConstant;
      totalEnd = Clock::now() + std::chrono::milliseconds(ms);
    }
    const bool useInterval = !returnAtOnce && !waitForAny && t.ReadIntervalTimeout != 0;
    DWORD got = 0;
    while (got < toRead) {
      // How long the next wait for a byte may last (-1: no limit).
      int waitMs = -1;
      // Returning at once, or draining after the first byte in the wait-for-any mode, polls
      // without waiting.
      if (returnAtOnce || (waitForAny && got > 0)) {
        waitMs = 0;
      } else {
        Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> end = totalEnd;
        if (useInterval && got > 0) {
          // The interval runs from the last kept byte and only narrows the total deadline, never
          // extends it.
          Clock::time_point intervalEnd = lastByte_ + std::chrono::milliseconds(t.ReadIntervalTimeout);
          end = end ? std::min(*end, intervalEnd) : intervalEnd;
        }
        if (end) {
          // Rounding up stops a sub-millisecond remainder from becoming a zero wait; the clamp
          // turns a passed deadline into 0 and keeps the value within int.
          auto left = std::chrono::ceil<std::chrono::milliseconds>(*end - now).count();
          waitMs = static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
        }
      }
      pollfd p{fd_, POLLIN, 0};
      int ready = poll(&p, 1, waitMs);
      if (ready < 0) {
        if (errno == EINTR) continue;
        *read = got;
        return Fail(errno);
      }
      if (ready == 0) break;  // a time-out ends the read, with what came
      ssize_t n = ::read(fd_, buffer + got, toRead - got);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      // poll reported the descriptor ready, yet nothing or EIO came, which is the hang-up case.
      if (n <= 0) {
        // The far end is gone: POLLHUP and read returning 0 or EIO.
        *read = got;
        gone_ = true;
        return Fail(EIO);
      }
      if (stripNul) {
        BYTE* first = buffer + got;
        // Compacts away the NULs of just this chunk; n shrinks and the loop goes on filling the
        // rest.
        n = std::remove(first, first + n, BYTE{0}) - first;
      }
      // Only kept bytes restart the interval, so a stream of dropped NULs does not keep the read
      // alive.
      if (n > 0) lastByte_ = Clock::now();
      got += static_cast<DWORD>(n);
    }
    *read = got;
    return TRUE;
  }

  BOOL Write(const BYTE* buffer, DWORD toWrite, DWORD* written) {
    DWORD done = 0;
    while (done < toWrite) {
      ssize_t n = ::write(fd_, buffer + done, toWrite - done);
      if (n < 0 && errno == EINTR) continue;
      // The descriptor is non-blocking: waits up to 100 ms for room, then tries again until every
      // byte is written.
      if (n < 0 && errno == EAGAIN) {
        pollfd p{fd_, POLLOUT, 0};
        poll(&p, 1, 100);
        continue;
      }
      if (n < 0) {
        *written = done;
        return Fail(errno);
      }
      done += static_cast<DWORD>(n);
    }
    *written = done;
    return TRUE;
  }

 private:
  // A hang-up counts only when no data is pending, so bytes still queued can be read first; once
  // set, the flag stays.
  bool Gone() {
    if (gone_) return true;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN)) gone_ = true;
    return gone_;
  }
  // Always yields FALSE, so callers can return it directly after setting the error.
  BOOL Fail(int errnoValue) {
    SetLastError(errnoValue == EIO || errnoValue == ENXIO || errnoValue == ENODEV
                     ? ERROR_DEVICE_NOT_CONNECTED
                     : static_cast<std::uint32_t>(CFileException::ErrnoToOsError(errnoValue)));
    return FALSE;
  }

  const int fd_;
  // Guards dcb_, timeouts_ and the queue sizes.
  std::mutex mutex_;
  DCB dcb_;
  COMMTIMEOUTS timeouts_;
  DWORD inQueue_ = 0;
  DWORD outQueue_ = 0;
  // Used by the reading thread only.
  Clock::time_point lastByte_{};
  // Atomic because Read sets it while ClearError may check it on another thread.
  std::atomic<bool> gone_ = false;
};

std::shared_ptr<SerialPortObject> PortOf(HANDLE handle) {
  auto port = wv::LookupHandleAs<SerialPortObject>(handle);
  if (!port) SetLastError(ERROR_INVALID_HANDLE);
  return port;
}

// Runs `call` on the port and the record a call needs (ERROR_INVALID_PARAMETER without one).
template <class T, class F>
BOOL WithPortAnd(HANDLE handle, T* record, F&& call) {
  // The handle is checked first, so a bad handle with a null record reports ERROR_INVALID_HANDLE.
  auto port = PortOf(handle);
  if (!port) return FALSE;
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return call(*port, *record);
}

}  // namespace

namespace wv {

void SetSerialAdapterPatterns(const std::vector<std::string>& patterns) {
  std::lock_guard lock(PatternLock());
  AdapterPatterns() = patterns;
}

std::string SerialDevicePath(int portNumber) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path link = fs::path(PlatformRoot()) / "ports" / ("COM" + std::to_string(portNumber));
  // is_symlink also accepts a dangling link. A plain entry that is not a link makes read_symlink
  // fail, and its own path is returned.
  if (fs::is_symlink(link, ec) || fs::exists(link, ec)) {
    fs::path target = fs::read_symlink(link, ec);
    if (ec) return link.string();
    // A relative target resolves against the ports directory: COM4 -> "ttyUSB1" gives
    // <root>/ports/ttyUSB1.
    return target.is_absolute() ? target.string() : (link.parent_path() / target).string();
  }
  std::vector<std::string> patterns;
  {
    std::lock_guard lock(PatternLock());
    patterns = AdapterPatterns();
  }
  // The copy taken under the lock lets glob run without holding it.
  if (patterns.empty()) patterns = {"/dev/ttyUSB*", "/dev/ttyACM*"};
  for (const std::string& pattern : patterns) {
    glob_t found{};
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
      // ttyUSB10 after ttyUSB9: shorter names first, then by name.
      std::vector<std::string> names(found.gl_pathv, found.gl_pathv + found.gl_pathc);
      globfree(&found);
      // ttyUSB9 sorts before ttyUSB10 because shorter names come first. Only the first pattern
      // with a match is used, and every unlinked port number gets the same device.
      std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
      });
      return names.front();
    }
    // Also freed when nothing matched.
    globfree(&found);
  }
  return "";
}

}  // namespace wv

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD creation,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
  (void)security;
  (void)templateFile;
  // A non-COM name fails before any other argument is looked at.
  std::optional<int> number = name != nullptr ? ComPortNumber(name) : std::nullopt;
  if (!number) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // A communication device opens only as an existing device, unshared, without overlapped I/O.
  if (creation != OPEN_EXISTING || shareMode != 0 || (flagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string device = wv::SerialDevicePath(*number);
  if (device.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Access with neither GENERIC bit opens read-only.
  int mode = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
  // O_NOCTTY keeps the device from becoming the controlling terminal; O_NONBLOCK stops open from
  // waiting on modem lines and makes Read and Write do their own waiting through poll.
  int fd = open(device.c_str(), mode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(errno == ENOENT || errno == ENXIO || errno == ENODEV
                     ? ERROR_FILE_NOT_FOUND
                     : static_cast<std::uint32_t>(CFileException::ErrnoToOsError(errno)));
    return INVALID_HANDLE_VALUE;
  }
  // A link pointing at an ordinary file is refused as not found.
  if (!isatty(fd)) {
    close(fd);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // No sharing: one open at a time, across processes too.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  auto port = std::make_shared<SerialPortObject>(fd);
  return wv::RegisterHandle(port);
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  DWORD count = 0;
  // The count is zeroed before any check, so it reads 0 on a parameter failure. A null count
  // pointer is allowed, and a zero-length read with a null buffer returns TRUE at once.
  if (read != nullptr) *read = 0;
  if (overlapped != nullptr || (buffer == nullptr && toRead > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto port = PortOf(handle);
  if (!port) return FALSE;
  BOOL ok = port->Read(static_cast<BYTE*>(buffer), toRead, &count);
  if (read != nullptr) *read = count;
  return ok;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
  DWORD count = 0;
  // Same rules as ReadFile: zeroed count, optional pointer, zero length allowed with a null
  // buffer.
  if (written != nullptr) *written = 0;
  if (overlapped != nullptr || (buffer == nullptr && toWrite > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto port = PortOf(handle);
  if (!port) return FALSE;
  BOOL ok = port->Write(static_cast<const BYTE*>(buffer), toWrite, &count);
  if (written != nullptr) *written = count;
  return ok;
}

BOOL GetCommState(HANDLE handle, LPDCB dcb) {
  return WithPortAnd(handle, dcb, [](SerialPortObject& port, DCB& d) { return port.GetState(&d); });
}

BOOL SetCommState(HANDLE handle, LPDCB dcb) {
  return WithPortAnd(handle, dcb, [](SerialPortObject& port, DCB& d) { return port.SetState(d); });
}

BOOL GetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts) {
  return WithPortAnd(handle, timeouts, [](SerialPortObject& port, COMMTIMEOUTS& t) {
    t = port.Timeouts();
    return TRUE;
  });
}

BOOL SetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts) {
  return WithPortAnd(handle, timeouts, [](SerialPortObject& port, COMMTIMEOUTS& t) {
    port.SetTimeouts(t);
    return TRUE;
  });
}

// Sizes are only stored; the terminal keeps its own queues.
BOOL SetupComm(HANDLE handle, DWORD inQueue, DWORD outQueue) {
  auto port = PortOf(handle);
  if (!port) return FALSE;
  port->SetQueues(inQueue, outQueue);
  return TRUE;
}

BOOL PurgeComm(HANDLE handle, DWORD flags) {
  auto port = PortOf(handle);
  if (!port) return FALSE;
  return port->Purge(flags);
}

// Reports no errors and the current queue counts, or fails once the device is gone.
BOOL ClearCommError(HANDLE handle, LPDWORD errors, LPCOMSTAT stat) {
  auto port = PortOf(handle);
  if (!port) return FALSE;
  return port->ClearError(errors, stat);
}
