// Controls of the kernel stand-in for its host: the clock, pool accounting, the port
// space, the interrupt lines and bug checks. Tests drive the clock by hand; a program
// switches it to real time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"

namespace ks {

// ---- Clock ----
// Virtual (the default): time stands still until AdvanceClock moves it; timers that fall
// due fire in order and their DPCs run before AdvanceClock returns; waits with time-outs
// end when the clock passes their deadline.
// Real: a ticker thread follows the steady clock every millisecond.
void UseRealTimeClock(bool realTime);
void AdvanceClock(std::uint64_t hundredNanoseconds);
inline void AdvanceClockMs(std::uint64_t ms) { AdvanceClock(ms * 10000u); }
std::uint64_t Now();  // interrupt time, 100-ns units
// True while some thread sleeps in a timed kernel wait that ends at `deadline` (interrupt
// time): a test moves the virtual clock only once the waiter it means to time out is asleep.
bool TimedWaitBlockedUntil(std::uint64_t deadline);

// ---- Pool accounting ----
struct PoolUsage {
  std::int64_t blocks = 0;
  std::int64_t bytes = 0;
};
PoolUsage PoolOutstanding(ULONG tag);
std::map<ULONG, PoolUsage> PoolOutstandingByTag();
// Makes the next `count` allocations with this tag fail (0 tag: any tag).
void PoolFailNext(ULONG tag, int count = 1);
// Text of a tag for messages: four characters, either byte order readable.
std::string TagText(ULONG tag);

// ---- Port space ----
class PortSpace {
 public:
  virtual ~PortSpace() = default;
  virtual std::uint32_t Read(std::uint32_t port, int width) = 0;
  virtual void Write(std::uint32_t port, int width, std::uint32_t value) = 0;
};
// Installs the port space every port call goes to (null: the empty bus).
void SetPortSpace(PortSpace* space);

// A port space that records every access and answers reads from per-port queues, then
// from the last value written to the port, then from a default.
class RecordingPortSpace : public PortSpace {
 public:
  struct Access {
    bool write;
    std::uint32_t port;
    int width;
    std::uint32_t value;
  };
  std::uint32_t Read(std::uint32_t port, int width) override;
  void Write(std::uint32_t port, int width, std::uint32_t value) override;
  void QueueRead(std::uint32_t port, std::uint32_t value);
  void SetValue(std::uint32_t port, std::uint32_t value);
  std::vector<Access> Log() const;
  void ClearLog();
  std::uint32_t defaultValue = 0;

 private:
  mutable std::mutex mutex_;
  std::vector<Access> log_;
  std::map<std::uint32_t, std::deque<std::uint32_t>> queued_;
  std::map<std::uint32_t, std::uint32_t> latched_;
};

// ---- Interrupt lines ----
// Raises the line of the vector once: the service routines connected to it run at their
// level until one claims the interrupt; DPCs they queue run when the level drops again.
// Answers whether a routine claimed it.
bool RaiseInterrupt(ULONG vector);

// ---- DMA ----
// The most map registers an adapter grants (0, the default: what its description asks).
void SetDmaMapRegisterGrant(ULONG registers);
// Without DMA on the bus IoGetDmaAdapter answers null.
void SetDmaAdapterAvailable(bool available);
// A bus master's access to memory at a logical address the adapter handed out; false
// (after moving what lies before it) when a byte of the range is not mapped.
bool BusMasterWrite(std::uint32_t logical, const void* data, std::size_t bytes);
bool BusMasterRead(std::uint32_t logical, void* data, std::size_t bytes);
struct DmaUsage {
  int adapters = 0;
  int commonBuffers = 0;
  int mapRegisters = 0;        // held by allocations
  int waitingAllocations = 0;  // adapter-channel allocations not granted yet
  int systemMappings = 0;      // locked pages mapped into system space
  ULONG flushesToDevice = 0, flushesFromDevice = 0;
};
DmaUsage DmaOutstanding();

// ---- Bug checks ----
// Thrown by KeBugCheckEx when a test asked for it; otherwise a bug check ends the process.
struct BugCheck : std::runtime_error {
  BugCheck(ULONG code, const std::string& what) : std::runtime_error(what), code(code) {}
  ULONG code;
};
void ThrowOnBugCheck(bool enable);

// ---- System threads ----
// Waits (in real time, at most the given milliseconds) until every system thread ended.
bool JoinSystemThreads(unsigned timeoutMs = 5000);
int RunningSystemThreads();

// ---- Requests built by tests ----
// Marks a request as coming from a 32-bit (or 64-bit) process, as the I/O manager does.
void SetRequestFrom32bitProcess(PIRP irp, bool is32bit);

// ---- Debug output ----
std::vector<std::string> DebugOutput();
void ClearDebugOutput();

}  // namespace ks
