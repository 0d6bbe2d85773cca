// Port I/O routed to the installed port space.
#include <atomic>

#include "platform/kernel/kernel_host.h"

namespace {

// The installed port space, or null for an empty bus. Only a raw pointer is held, so whoever
// installs a space must keep it alive until it is replaced or cleared. Each access loads the
// pointer once, so a swap affects only later accesses.
std::atomic<ks::PortSpace*> g_space{nullptr};

// The port number travels as the pointer's value, the way the KS_PORT_* macros build it, so
// KS_PORT_UCHAR(0x300) yields 0x300 again here.
std::uint32_t PortOf(const void* port) { return static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(port)); }

// With no space installed, the caller's emptyBus value comes back. The READ_PORT_* calls pass all
// ones for their width.
std::uint32_t Read(const void* port, int width, std::uint32_t emptyBus) {
  ks::PortSpace* space = g_space.load();
  return space ? space->Read(PortOf(port), width) : emptyBus;
}

void Write(const void* port, int width, std::uint32_t value) {
  if (ks::PortSpace* space = g_space.load()) space->Write(PortOf(port), width, value);
}

}  // namespace

UCHAR READ_PORT_UCHAR(PUCHAR port) { return static_cast<UCHAR>(Read(port, 1, 0xFF)); }
USHORT READ_PORT_USHORT(PUSHORT port) { return static_cast<USHORT>(Read(port, 2, 0xFFFF)); }
ULONG READ_PORT_ULONG(PULONG port) { return Read(port, 4, 0xFFFFFFFFu); }
void WRITE_PORT_UCHAR(PUCHAR port, UCHAR value) { Write(port, 1, value); }
void WRITE_PORT_USHORT(PUSHORT port, USHORT value) { Write(port, 2, value); }
void WRITE_PORT_ULONG(PULONG port, ULONG value) { Write(port, 4, value); }

namespace ks {

void SetPortSpace(PortSpace* space) { g_space = space; }

namespace {
// Any width other than 1 or 2 keeps all 32 bits.
std::uint32_t Mask(int width) { return width == 1 ? 0xFFu : width == 2 ? 0xFFFFu : 0xFFFFFFFFu; }
}  // namespace

// A queued value for the port is used first and consumed. Otherwise the latched value from the
// last write or SetValue is returned and kept, and failing both, defaultValue. The result is
// masked before it is logged, so a latched 0xBEEF read as a byte gives 0xEF.
std::uint32_t RecordingPortSpace::Read(std::uint32_t port, int width) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::uint32_t value = defaultValue;
  auto queued = queued_.find(port);
  if (queued != queued_.end() && !queued->second.empty()) {
    value = queued->second.front();
    queued->second.pop_front();
  } else if (auto latched = latched_.find(port); latched != latched_.end()) {
    value = latched->second;
  }
  value &= Mask(width);
  log_.push_back({false, port, width, value});
  return value;
}

// The masked value is latched, so a later read of this port returns it unless a queued value is
// waiting.
void RecordingPortSpace::Write(std::uint32_t port, int width, std::uint32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  value &= Mask(width);
  log_.push_back({true, port, width, value});
  latched_[port] = value;
}

// Queued values come back in order ahead of the latched value and are masked only when read.
void RecordingPortSpace::QueueRead(std::uint32_t port, std::uint32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  queued_[port].push_back(value);
}

void RecordingPortSpace::SetValue(std::uint32_t port, std::uint32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  latched_[port] = value;
}

std::vector<RecordingPortSpace::Access> RecordingPortSpace::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

void RecordingPortSpace::ClearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

}  // namespace ks
