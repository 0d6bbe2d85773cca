/*
 * Models the module board as a port space for the driver tests. Reads and writes at base+0x40 up
 * to base+0x60 reach the module's own registers: the count latch, run bits, indexed register
 * access, the interrupt mask and the interrupt status. Every other port goes to the embedded
 * event-control model. The test-side calls Count, PeriodElapsed and RaiseGroupEvent change counts,
 * detail registers and status under mutex_, then raise the interrupt line after releasing it. The
 * accessors read the same state under the same lock, so tests can inspect it while events arrive.
 */
#include "driver/board/tests/module/module_board_model.h"

namespace module_model {

namespace {
constexpr std::uint32_t kModuleStart = 0x40;
constexpr std::uint32_t kSummaryPort = 0x38;
constexpr std::uint16_t kSummaryModule = 0x20;
constexpr int kDetailCompare = 56, kDetailGroup = 57, kDetail26 = 58, kLoad = 60;
}  // namespace

ModuleBoardModel::ModuleBoardModel(std::uint32_t base, ULONG vector)
    : ecu_(base, vector), base_(base), vector_(vector) {
  ks::SetPortSpace(this);  // in front of the event-control part, which installed itself
}

std::uint32_t ModuleBoardModel::Read(std::uint32_t port, int width) {
  // Ports below base+0x40, and ports at or above base+0x60, belong to the event-control model.
  // Only 16-bit reads of the summary port get the module bit 0x20 added, and only while some
  // status bit is unmasked: for example status 0x100 with mask 0xFFFFFEFF.
  if (port < base_ + kModuleStart || port >= base_ + kPortLength) {
    std::uint32_t value = ecu_.Read(port, width);
    if (port == base_ + kSummaryPort && width == 2) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (status_ & ~mask_) value |= kSummaryModule;
    }
    return value;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  switch (port - base_) {
    // Only the low three bits of the selected value pick a latch, so selecting 9 reads latch 1.
    case 0x40: return latched_[selected_ & 7];
    case 0x44: return run_;
    case 0x4C: return index_ < 65 ? regs_[index_] : 0;
    case 0x50: return mask_;
    case 0x54: return status_;
    default: return 0;
  }
}

void ModuleBoardModel::Write(std::uint32_t port, int width, std::uint32_t value) {
  if (port < base_ + kModuleStart || port >= base_ + kPortLength) {
    ecu_.Write(port, width, value);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    switch (port - base_) {
      case 0x40: selected_ = static_cast<std::uint16_t>(value); break;
      case 0x42:
        // Each set bit copies that channel's live count into its latch; writing 0x3 latches
        // channels 0 and 1.
        for (int c = 0; c < 8; ++c)
          if (value & (1u << c)) latched_[c] = counts_[c];
        break;
      case 0x44: run_ = static_cast<std::uint16_t>(value); break;
      case 0x48: index_ = static_cast<std::uint16_t>(value); break;
      case 0x4C:
        // Writes through an index of 65 or above are dropped and not recorded.
        if (index_ >= 65) break;
        // The raw value is recorded before its effect, so RegisterWrites shows what the driver
        // wrote, even to the registers that clear on ones.
        writes_.emplace_back(index_, value);
        if (index_ == kDetailCompare || index_ == kDetailGroup || index_ == kDetail26) {
          regs_[index_] &= ~value;  // written ones clear
        } else if (index_ == kLoad) {
          // Each set bit loads channel c from register 16 + c, so writing 0x2 loads channel 1 from
          // register 17.
          for (int c = 0; c < 8; ++c)
            if (value & (1u << c)) counts_[c] = regs_[16 + c];
        } else {
          regs_[index_] = value;
        }
        break;
      case 0x50: mask_ = value; break;
      // Status also clears where ones are written; writing 0x100 clears the channel 0 compare bit.
      case 0x54: status_ &= ~value; break;
      default: break;
    }
  }
}

void ModuleBoardModel::Raise(std::uint32_t statusBits) { status_ |= statusBits; }

// Callers release mutex_ before this call, since an interrupt handler that reads the ports goes
// through Read, which takes the same mutex.
void ModuleBoardModel::RaiseLine() { ks::RaiseInterrupt(vector_); }

void ModuleBoardModel::Count(int channel, std::uint32_t pulses) {
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!(run_ & (1u << channel))) return;
    for (std::uint32_t i = 0; i < pulses; ++i) {
      ++counts_[channel];
      // Each pulse is compared with registers 24 + c and 32 + c, so a count passing a compare
      // value fires. With 10 in register 24, counting 9 pulses and then 1 fires on the tenth,
      // setting detail bit c and status bit 8 + c.
      if (counts_[channel] == regs_[24 + channel]) {
        regs_[kDetailCompare] |= 1u << channel;
        Raise(1u << (8 + channel));
      }
      if (counts_[channel] == regs_[32 + channel]) {
        regs_[kDetailCompare] |= 1u << (8 + channel);
        Raise(1u << (16 + channel));
      }
    }
    raise = (status_ & ~mask_) != 0;
  }
  if (raise) RaiseLine();
}

void ModuleBoardModel::PeriodElapsed() {
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Bit 0x10000 of register 7 enables the periodic timer; without it an elapsed period raises
    // nothing.
    if (!(regs_[7] & 0x10000u)) return;
    Raise(1u << 27);
    raise = (status_ & ~mask_) != 0;
  }
  if (raise) RaiseLine();
}

void ModuleBoardModel::RaiseGroupEvent(int source, int channel) {
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Sources 24, 25 and 28 share detail register 57 at bit offsets 8, 0 and 16. Source 26 uses
    // register 58, and any other source changes nothing.
    switch (source) {
      case 24: regs_[kDetailGroup] |= 1u << (8 + channel); break;
      case 25: regs_[kDetailGroup] |= 1u << channel; break;
      case 28: regs_[kDetailGroup] |= 1u << (16 + channel); break;
      case 26: regs_[kDetail26] |= 1u << channel; break;
      default: return;
    }
    Raise(1u << source);
    raise = (status_ & ~mask_) != 0;
  }
  if (raise) RaiseLine();
}

std::uint32_t ModuleBoardModel::Register(int number) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return regs_[number];
}

std::uint32_t ModuleBoardModel::CountOf(int channel) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return counts_[channel];
}

std::uint32_t ModuleBoardModel::Mask() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mask_;
}

std::uint16_t ModuleBoardModel::RunBits() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return run_;
}

std::vector<std::pair<int, std::uint32_t>> ModuleBoardModel::RegisterWrites() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_;
}

void ModuleBoardModel::ClearWrites() {
  std::lock_guard<std::mutex> lock(mutex_);
  writes_.clear();
}

void ModuleBoardModel::SetState(int channel, std::uint32_t state4, bool stateBit) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Register 63 holds four state bits per channel, so channel 1 sits in bits 4 to 7; register 64
  // holds one bit per channel.
  regs_[63] = (regs_[63] & ~(0xFu << (4 * channel))) | ((state4 & 0xF) << (4 * channel));
  regs_[64] = stateBit ? regs_[64] | (1u << channel) : regs_[64] & ~(1u << channel);
}

}  // namespace module_model
