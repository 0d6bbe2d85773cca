/*
 * Models a bus-master controller in the port space. Accesses inside its 48-byte register window
 * are decoded here, and every other port passes through to the wrapped board. Register writes
 * build one entry list per direction: offsets 0–15 are input, 16–31 output, and 32 and up are
 * shared enable, mask and status. ConvertInput and PutOutOutput then walk those lists through
 * NextAddress, moving one 32-bit word per sample. All register and transfer state is guarded by
 * mutex_, and the interrupt is raised only after it is released.
 */
#include "driver/board/tests/bm/bus_master_model.h"

namespace bm_model {

namespace {
constexpr std::uint32_t kLast = 0x8000, kLoop = 0x4000, kLengthMask = 0x1FFF;
constexpr std::uint32_t kDone = 0x1, kWrap = 0x4;
constexpr std::uint32_t kPositionMask = 0xFFFFFF;
constexpr std::uint32_t kFetchAhead = 64;
}  // namespace

BusMasterModel::BusMasterModel(ks::PortSpace& board, std::uint32_t registerBase, ULONG vector)
    : board_(board),
      base_(registerBase),
      vector_(vector),
      signal_([](std::uint64_t n) { return static_cast<std::uint32_t>(n); }) {}

std::uint32_t BusMasterModel::Read(std::uint32_t port, int width) {
  if (port < base_ || port >= base_ + kRegisterBytes) return board_.Read(port, width);
  std::lock_guard<std::mutex> lock(mutex_);
  const std::uint32_t offset = port - base_;
  // Only offsets 16–31 pick out_; the shared registers at 32 and above also resolve to in_ but
  // never use d.
  Direction& d = offset >= 16 && offset < 32 ? out_ : in_;
  switch (offset) {
    case 0:
    case 16: return d.position & kPositionMask;
    case 4: return 0;  // input transfers are done as they come
    case 20: {
      // Reports no fetch-ahead while output is stalled, disabled, unprogrammed or past its last
      // entry, so a driver polling it sees no progress.
      if (outputStalled_ || !(enable_ & 2) || d.entries.empty() || d.ended) return 0;
      return kFetchAhead;
    }
    case 32: return enable_;
    case 36: return intMask_;
    case 40: return intEnable_;
    case 44: return status_;
    default: return 0;
  }
}

void BusMasterModel::Write(std::uint32_t port, int width, std::uint32_t value) {
  if (port < base_ || port >= base_ + kRegisterBytes) return board_.Write(port, width, value);
  std::lock_guard<std::mutex> lock(mutex_);
  const std::uint32_t offset = port - base_;
  Direction& d = offset >= 16 && offset < 32 ? out_ : in_;
  switch (offset) {
    case 0:
    case 16:
      // Entries are appended only between a control write of 1 and any other control value. The
      // first address after that clears the old list, so reprogramming replaces it. The length
      // comes from the register written earlier: 0x8FF0 gives length 0xFF0 with flags 0x8000.
      if (d.programming) {
        if (d.fresh) d.entries.clear();
        d.fresh = false;
        d.entries.push_back({value, d.pendingLength & kLengthMask, d.pendingLength & (kLast | kLoop)});
      }
      break;
    case 4:
    case 20: d.pendingLength = value; break;
    case 8:
    case 24:
      if (value == 1) {
        d.programming = true;
        d.fresh = true;
      } else {
        // A new list, or a reset of the direction: it starts again from its first entry.
        d.programming = false;
        d.entry = 0;
        d.offset = 0;
        d.ended = false;
        d.position = 0;
        d.sinceInterrupt = 0;
        d.produced = 0;
      }
      break;
    case 12:
    case 28: d.interruptCount = value; break;
    case 32: enable_ = value; break;
    case 36: intMask_ = value; break;
    case 40: intEnable_ = value; break;
    // Status bits are cleared by writing ones.
    case 44: status_ &= ~value; break;
    default: break;
  }
}

bool BusMasterModel::NextAddress(Direction& d, int direction, std::uint32_t* address) {
  if (d.ended || d.entries.empty()) return false;
  const Entry& entry = d.entries[d.entry];
  *address = entry.address + d.offset;
  // Each step is one word, so an entry of length 8 yields address and address+4. A length that is
  // not a multiple of 4 rounds up, and a length of 0 still yields one word.
  d.offset += 4;
  if (d.offset >= entry.length) {
    d.offset = 0;
    if (d.entry + 1 < d.entries.size()) {
      ++d.entry;
    } else if ((entry.flags & (kLast | kLoop)) == (kLast | kLoop)) {
      d.entry = 0;
    } else {
      d.ended = true;
    }
  }
  // Input bits sit in the low half of status, output bits 16 higher. Position 0xFFFFFF plus one
  // becomes 0 and sets the wrap bit.
  const std::uint32_t shift = direction == 1 ? 0 : 16;
  d.position = (d.position + 1) & kPositionMask;
  if (d.position == 0) status_ |= kWrap << shift;
  // An interruptCount of 0 sets the done bit on every transfer.
  if (++d.sinceInterrupt >= d.interruptCount) {
    d.sinceInterrupt = 0;
    status_ |= kDone << shift;
  }
  return true;
}

bool BusMasterModel::LineWanted() const {
  // A status bit asks for the line only while its intEnable bit is clear. The initial 0xFFFFFFFF
  // therefore keeps the line quiet, and only the low 7 bits of each half count.
  const std::uint32_t in = status_ & 0x7F & ~(intEnable_ & 0x7F);
  const std::uint32_t out = (status_ >> 16) & 0x7F & ~((intEnable_ >> 16) & 0x7F);
  return in != 0 || out != 0;
}

int BusMasterModel::ConvertInput(int samples) {
  int written = 0;
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (; written < samples && (enable_ & 1); ++written) {
      std::uint32_t address = 0;
      const std::uint32_t value = signal_(in_.produced);
      // produced advances only after a real transfer, so the n-th word written carries signal(n).
      if (!NextAddress(in_, 1, &address)) break;
      ++in_.produced;
      // A failed write still uses up the sample and its position, and is only counted.
      if (!ks::BusMasterWrite(address, &value, sizeof value)) ++busErrors_;
    }
    raise = LineWanted();
    if (raise) ++interrupts_;
  }
  // Raised after the lock is dropped, so an interrupt handler that reads these registers can take
  // mutex_.
  if (raise) ks::RaiseInterrupt(vector_);
  return written;
}

int BusMasterModel::PutOutOutput(int samples) {
  int fetched = 0;
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (; fetched < samples && (enable_ & 2) && !outputStalled_; ++fetched) {
      std::uint32_t address = 0, value = 0;
      if (!NextAddress(out_, 2, &address)) break;
      if (!ks::BusMasterRead(address, &value, sizeof value)) ++busErrors_;
      // The word is recorded even when the bus read failed, leaving 0.
      outputs_.push_back(value);
    }
    raise = LineWanted();
    if (raise) ++interrupts_;
  }
  if (raise) ks::RaiseInterrupt(vector_);
  return fetched;
}

void BusMasterModel::SetSignal(std::function<std::uint32_t(std::uint64_t)> signal) {
  std::lock_guard<std::mutex> lock(mutex_);
  signal_ = std::move(signal);
}

std::vector<std::uint32_t> BusMasterModel::Outputs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return outputs_;
}

void BusMasterModel::SetOutputStalled(bool stalled) {
  std::lock_guard<std::mutex> lock(mutex_);
  outputStalled_ = stalled;
}

// The position is masked to 24 bits, so any wrap bit set later comes from NextAddress.
void BusMasterModel::SetPosition(int direction, std::uint32_t position) {
  std::lock_guard<std::mutex> lock(mutex_);
  (direction == 1 ? in_ : out_).position = position & kPositionMask;
}

std::vector<BusMasterModel::Entry> BusMasterModel::List(int direction) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return (direction == 1 ? in_ : out_).entries;
}

std::uint32_t BusMasterModel::Enable() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return enable_;
}

std::uint32_t BusMasterModel::InterruptCount(int direction) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return (direction == 1 ? in_ : out_).interruptCount;
}

int BusMasterModel::InterruptsRaised() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return interrupts_;
}

int BusMasterModel::BusErrors() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return busErrors_;
}

}  // namespace bm_model
