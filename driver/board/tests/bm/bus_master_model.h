// A bus-master controller in the kernel stand-in's port space, beside the rest of a board
// whose other ports a recording port space answers. The controller follows the list of
// entries the driver programs, moves input samples from the board into memory and output
// samples from memory to the board through the bus (the addresses the DMA adapter handed
// out), counts its 24-bit position, sets its status bits and raises the interrupt line.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/kernel/kernel_host.h"

namespace bm_model {

class BusMasterModel : public ks::PortSpace {
 public:
  static constexpr std::uint32_t kRegisterBytes = 48;

  BusMasterModel(ks::PortSpace& board, std::uint32_t registerBase, ULONG vector);
  std::uint32_t Read(std::uint32_t port, int width) override;
  void Write(std::uint32_t port, int width, std::uint32_t value) override;

  // The board converts `samples` input samples (the n-th since the list was programmed has
  // the value signal(n)); the controller writes each into memory while its input runs.
  // Answers the samples written.
  int ConvertInput(int samples);
  void SetSignal(std::function<std::uint32_t(std::uint64_t n)> signal);
  // The board puts out `samples` output samples, which the controller fetches from memory.
  int PutOutOutput(int samples);
  std::vector<std::uint32_t> Outputs() const;
  // A controller whose output never fetches (its status stays 0).
  void SetOutputStalled(bool stalled);
  // Sets the 24-bit position of a direction (1 input, 2 output), as after many transfers.
  void SetPosition(int direction, std::uint32_t position);

  struct Entry {
    std::uint32_t address;
    std::uint32_t length;  // bytes
    std::uint32_t flags;   // 0x8000 last, 0xC000 last and loop
  };
  std::vector<Entry> List(int direction) const;
  std::uint32_t Enable() const;
  std::uint32_t InterruptCount(int direction) const;
  int InterruptsRaised() const;
  int BusErrors() const;

 private:
  struct Direction {
    std::vector<Entry> entries;
    bool programming = false;
    bool fresh = false;  // the next entry written starts a new list
    std::uint32_t pendingLength = 0;
    std::size_t entry = 0;
    std::uint32_t offset = 0;
    bool ended = false;
    std::uint32_t position = 0;
    std::uint32_t interruptCount = 500;
    std::uint32_t sinceInterrupt = 0;
    std::uint64_t produced = 0;
  };
  // The bus address of the next transfer, advancing the list; false when it has ended.
  bool NextAddress(Direction& d, int direction, std::uint32_t* address);
  bool LineWanted() const;

  ks::PortSpace& board_;
  std::uint32_t base_;
  ULONG vector_;
  mutable std::mutex mutex_;
  Direction in_, out_;
  std::uint32_t enable_ = 0, intMask_ = 0, intEnable_ = 0xFFFFFFFF, status_ = 0;
  std::function<std::uint32_t(std::uint64_t)> signal_;
  std::vector<std::uint32_t> outputs_;
  bool outputStalled_ = false;
  int interrupts_ = 0;
  int busErrors_ = 0;
};

}  // namespace bm_model
