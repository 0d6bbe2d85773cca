// A behavioural model of a board with an event-control unit, living in the kernel
// stand-in's port space: the function and ECU command ports, the interrupt groups with
// their enable masks and status, the routing registers, the trim ROM, the input unit with
// its FIFO, the output unit with its memory, and the interrupt line. Every access is
// recorded. Accesses outside the board's ports go to an empty bus (reads all ones).
//
// A command-port board by default; a direct-register board (a port for every register)
// when asked, whose output memory replays itself in ring type and ends its output itself.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/kernel/kernel_host.h"

namespace ecu_model {

struct Access {
  char kind;             // 'W' write, 'R' read
  std::uint32_t offset;  // from the board's port base
  int width;             // bytes
  std::uint32_t value;
  bool operator==(const Access&) const = default;
};

class EcuBoardModel : public ks::PortSpace {
 public:
  static constexpr std::uint32_t kPortLength = 0x40;
  static constexpr std::uint32_t kDirectPortLength = 0xC8;
  static constexpr std::size_t kFifoWords = 4096;

  EcuBoardModel(std::uint32_t base, ULONG vector, bool directRegisters = false);
  ~EcuBoardModel() override;
  EcuBoardModel(const EcuBoardModel&) = delete;
  EcuBoardModel& operator=(const EcuBoardModel&) = delete;

  std::uint32_t Read(std::uint32_t port, int width) override;
  void Write(std::uint32_t port, int width, std::uint32_t value) override;

  // The sample of a channel in the n-th scan since the unit started converting.
  void SetSignal(std::function<std::uint16_t(int channel, std::uint32_t scan)> signal);
  // The trim ROM: words by address (range value, bank and channel bits) and area.
  void SetRomWord(int area, std::uint16_t address, std::uint16_t word);
  std::uint16_t RomWord(int area, std::uint16_t address) const;
  // A ROM that never finishes (status bit 9 stays set).
  void SetRomStuck(bool stuck);
  // An input unit that never takes a start (status bit 4 stays set).
  void SetAiStuck(bool stuck);
  // An output unit that never finishes (status bit 7 stays set once started).
  void SetAoStuck(bool stuck);
  // The output unit's trim ROM, as the input's.
  void SetAoRomWord(int area, std::uint16_t address, std::uint16_t word);
  std::uint16_t AoRomWord(int area, std::uint16_t address) const;
  // The data words the output unit put out, one entry per software start.
  std::vector<std::vector<std::uint16_t>> Outputs() const;
  // A running output puts out up to `words` of its memory, then asks for a refill (group 6
  // bit 0x8000000) or, with its memory empty, stops and tells so (bit 0x10000); the interrupt
  // line rises when the driver enabled the bits. Answers the words put out.
  int Consume(int words);
  bool OutputRunning() const;
  std::size_t OutputHeld() const;

  // Converts `scans` scans into the FIFO while the unit converts, then asserts the FIFO
  // interrupt when the driver enabled it. Answers the scans converted.
  int Produce(int scans);
  // An edge on the external trigger input (source 144): it starts an armed unit routed to it
  // and raises the transfer group's start bit.
  void ExternalTrigger();

  // The counter/timer unit: `pulses` counts on a counting channel. A count meeting the
  // channel's comparison value raises its match (group 5 bit 0x10000 << c) and, with the
  // match routed to the reload (destination 132 + c), starts again from the preset; a count
  // past 0xFFFFFFFF raises the carry (0x100 << c). A channel stopped by its stop setting
  // raises 0x40000000 << c.
  void Pulse(int channel, std::uint32_t pulses);
  // Counts a counting channel advances on every read of its count (its own clock while the
  // driver polls it); 0 for a board whose counter does not count.
  void SetCountsPerRead(std::uint32_t counts);
  std::uint32_t Count(int channel) const;
  bool Counting(int channel) const;
  // The terminal input word and the last digital output word.
  void SetInputPort(std::uint32_t word);
  std::uint32_t OutputPort() const;

  // What the board has been told.
  std::uint16_t Route(int destination) const;
  std::uint32_t GroupEnable(int group) const;
  std::uint32_t GroupStatus(int group) const;
  // The data words of the last write of a unit's setting (one 32-bit word or two 16-bit words).
  std::vector<std::uint32_t> Setting(int unit, std::uint32_t setting) const;
  bool Converting() const;
  int ChannelsInUse() const;
  std::uint32_t InputEnablePort() const;
  int InterruptsRaised() const;

  std::vector<Access> Log() const;
  void ClearLog();
  // The writes of the log, in order, as (offset, value) pairs.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Writes() const;

 private:
  std::uint32_t ReadLocked(std::uint32_t offset, int width);
  // The direct-register ports as the command-port board's accesses.
  std::uint32_t ReadDirect(std::uint32_t offset, int width);
  void WriteDirect(std::uint32_t offset, int width, std::uint32_t value);
  int ConsumeRing(int words);
  void WriteLocked(std::uint32_t offset, int width, std::uint32_t value);
  void EcuCommand(std::uint32_t command);
  void FunctionData(std::uint32_t value, int slot);
  void ApplyAiCommand(std::uint32_t setting);
  void SoftwareStart();
  std::uint16_t Summary() const;
  std::uint16_t Sample(int position);

  std::uint32_t base_;
  ULONG vector_;
  bool direct_ = false;
  std::uint32_t length_ = kPortLength;
  mutable std::mutex mutex_;
  std::vector<Access> log_;

  // Ports and registers.
  std::uint32_t ecuLast_ = 0;  // last word on the ECU command port
  bool maskBracket_ = false;   // between ECU commands 1 and 2
  int selectedGroup_ = -1;     // group chosen for the next ECU data access
  std::uint32_t pendingCommand_ = 0;
  std::uint16_t routeWords_[2] = {0, 0};
  int routeWordCount_ = 0;
  std::uint32_t enable_[8] = {};
  std::uint32_t status_[8] = {};
  std::uint16_t routes_[216] = {};
  std::uint32_t inputEnable_ = 0;

  // Function commands.
  std::uint32_t unit_ = 0, setting_ = 0;
  std::vector<std::uint32_t> data_;
  std::map<std::pair<int, std::uint32_t>, std::vector<std::uint32_t>> settings_;
  std::map<std::pair<int, std::uint16_t>, std::uint16_t> rom_;
  std::uint16_t romAddress_ = 0;
  bool romStuck_ = false;
  bool aiStuck_ = false;

  // The output unit: armed by its start command, it puts out the loaded words at a software
  // start routed to it (destination 32).
  bool aoStuck_ = false, aoArmed_ = false, aoBusy_ = false, aoRunning_ = false;
  std::vector<std::uint16_t> aoLoaded_;
  // Direct-register boards: the memory's type (0 first-in-first-out, else ring), the
  // repetitions of a ring (0: endless), the ring's read position and passes, and the words
  // written and put out since the memory was reset.
  std::uint32_t aoMemoryType_ = 0, aoRepeat_ = 1, aoRingPos_ = 0, aoPasses_ = 0;
  std::uint32_t aoWrittenTotal_ = 0, aoReadTotal_ = 0;
  // Ring type on a command-port board: every repetition (the unit's stop count of scans of
  // its channels) put out raises the memory event (group 2 bit 0x2).
  std::uint32_t aoStopCount_ = 1000, aoChannels_ = 1, aoSinceRepetition_ = 0;
  std::vector<std::vector<std::uint16_t>> aoOutputs_;
  std::map<std::pair<int, std::uint16_t>, std::uint16_t> aoRom_;

  // The counter/timer unit.
  struct CounterChannel {
    bool armed = false, counting = false;
    std::uint32_t count = 0, preset = 0, compare = 0;
  };
  CounterChannel counters_[2];
  std::uint32_t countsPerRead_ = 0;
  std::uint32_t inputPort_ = 0, outputPort_ = 0;
  void CounterSetting(const std::vector<std::uint32_t>& data);
  std::uint32_t ReadCount();

  // The input unit.
  bool armed_ = false, converting_ = false;
  int channels_ = 1;
  int unitMode_ = 1;
  std::uint16_t sequence_[256] = {};
  std::deque<std::uint16_t> fifo_;
  std::uint32_t scan_ = 0;
  std::function<std::uint16_t(int, std::uint32_t)> signal_;
  int interrupts_ = 0;
};

}  // namespace ecu_model
