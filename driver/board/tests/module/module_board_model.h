// A behavioural model of the module board (type 38) in the kernel stand-in's port space:
// the event-control part below offset 0x40 is the event-control board model; the counter
// module above it has its direct ports (count latch and read, run bits, indexed register
// access, interrupt mask and status), its indexed registers and counting channels. Events
// raise the board's interrupt line through the module bit of the interrupt summary.
#pragma once

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "driver/board/tests/ecu/ecu_board_model.h"

namespace module_model {

class ModuleBoardModel : public ks::PortSpace {
 public:
  static constexpr std::uint32_t kPortLength = 0x60;
  static constexpr int kChannels = 2;

  ModuleBoardModel(std::uint32_t base, ULONG vector);

  std::uint32_t Read(std::uint32_t port, int width) override;
  void Write(std::uint32_t port, int width, std::uint32_t value) override;

  // Counts `pulses` on a running channel; reaching a compare value raises its event.
  void Count(int channel, std::uint32_t pulses);
  // One period of the running periodic timer.
  void PeriodElapsed();
  // Raises sources 24, 25, 28 (event group) or 26 on a channel.
  void RaiseGroupEvent(int source, int channel);

  std::uint32_t Register(int number) const;
  std::uint32_t CountOf(int channel) const;
  std::uint32_t Mask() const;
  std::uint16_t RunBits() const;
  // Indexed register writes in order: (register, value).
  std::vector<std::pair<int, std::uint32_t>> RegisterWrites() const;
  void ClearWrites();
  void SetState(int channel, std::uint32_t state4, bool stateBit);
  // The digital input lines of the board's terminals.
  void SetInputPort(std::uint32_t word) { ecu_.SetInputPort(word); }

 private:
  void Raise(std::uint32_t statusBits);  // called with the lock held; answers nothing
  void RaiseLine();

  ecu_model::EcuBoardModel ecu_;
  std::uint32_t base_;
  ULONG vector_;
  mutable std::mutex mutex_;
  std::uint32_t regs_[65] = {};
  std::uint32_t counts_[8] = {};
  std::uint32_t latched_[8] = {};
  std::uint16_t selected_ = 0;
  std::uint16_t index_ = 0;
  std::uint16_t run_ = 0;
  std::uint32_t mask_ = 0xFFFFFFFFu;
  std::uint32_t status_ = 0;
  std::vector<std::pair<int, std::uint32_t>> writes_;
};

}  // namespace module_model
