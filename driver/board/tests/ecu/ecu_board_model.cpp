// The behavioural model of a command-port board with an event-control unit.
#include "driver/board/tests/ecu/ecu_board_model.h"

namespace ecu_model {

namespace {

// Command-port board ports (offsets from the base).
constexpr std::uint32_t kAiData = 0x00, kAiStatus = 0x04, kAoData = 0x08, kAoStatus = 0x0C, kInputPort = 0x10,
                        kInputEnable = 0x14, kOutputPort = 0x18, kCounterStatus = 0x24, kFifoStatus = 0x2C;
// kFunctionData2 lies two bytes into the kFunctionData word. WriteLocked treats a 4-byte write to
// kFunctionData as data slot 0 and a narrower one as slot 1, and it treats any write to
// kFunctionData2 as slot 2.
constexpr std::uint32_t kFunctionCommand = 0x30, kFunctionData = 0x34, kFunctionData2 = 0x36;
// The ECU ports follow the same layout: a 2-byte write to kEcuData and a write to kEcuData2 form
// the two halves of a route pair while command 3 is pending.
constexpr std::uint32_t kEcuCommand = 0x38, kEcuData = 0x3C, kEcuData2 = 0x3E;

// Unit numbers as they appear in the top four bits of a function command, which WriteLocked reads
// as value >> 28.
constexpr int kUnitAi = 1, kUnitAo = 2, kUnitCounter = 5, kUnitControl = 6;
// Setting number that, under the input or output unit, makes the following data words address and
// write that unit's ROM map rather than a setting.
constexpr std::uint32_t kRomCommand = 0x21;
// Route source value that SoftwareStart looks for in routes_[0] and routes_[32], and EcuCommand
// looks for in routes_[128 + c], before ECU command 5 starts that destination.
constexpr std::uint16_t kSoftwareStart = 384;

// Groups and their bits in the summary word.
constexpr std::uint16_t kSummaryBit[8] = {0x200, 0x1, 0x2, 0x4, 0x8, 0x10, 0x100, 0};

// Commands 1, 2 and 5 to 8 take no data. EcuCommand leaves pendingCommand_ at 0 for them, so later
// kEcuData writes are never read as their data.
bool CommandTakesData(std::uint32_t command) {
  return !(command == 1 || command == 2 || (command >= 5 && command <= 8));
}

// A ROM address word: the range, bank and channel bits; the area in bit 15.
std::pair<int, std::uint16_t> RomKey(std::uint16_t address) {
  // The area comes from bit 15 and the key keeps only the low 8 bits. For example 0x8123 gives {1,
  // 0x23}. Bits 8 to 14 are dropped, so 0x0123 and 0x0323 share a key.
  return {(address & 0x8000) ? 1 : 0, static_cast<std::uint16_t>(address & 0xFF)};
}

}  // namespace

// The window length depends on the register layout. The model registers itself with ks as the port
// space so that port accesses reach Read and Write; the destructor clears that registration with
// nullptr.
EcuBoardModel::EcuBoardModel(std::uint32_t base, ULONG vector, bool directRegisters)
    : base_(base),
      vector_(vector),
      direct_(directRegisters),
      length_(directRegisters ? kDirectPortLength : kPortLength) {
  // Identity sequence: position i samples channel i until input setting 6 remaps an entry.
  for (int i = 0; i < 256; ++i) sequence_[i] = static_cast<std::uint16_t>(i);
  // Default signal: channel * 0x1000 + scan, cut to 16 bits. For example, channel 2 in scan 5
  // reads 0x2005.
  signal_ = [](int channel, std::uint32_t scan) { return static_cast<std::uint16_t>(channel * 0x1000 + scan); };
  ks::SetPortSpace(this);
}

EcuBoardModel::~EcuBoardModel() { ks::SetPortSpace(nullptr); }

std::uint32_t EcuBoardModel::Read(std::uint32_t port, int width) {
  // Ports outside the window read as all ones for the width and are not logged. A width of 1 gives
  // 0xFF, 2 gives 0xFFFF, and any other width gives 0xFFFFFFFF.
  if (port < base_ || port >= base_ + length_) return width == 1 ? 0xFF : width == 2 ? 0xFFFF : 0xFFFFFFFF;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::uint32_t value = direct_ ? ReadDirect(port - base_, width) : ReadLocked(port - base_, width);
  // The log entry is added after decoding, so a FIFO read logs the word it popped. The offset is
  // recorded relative to base_.
  log_.push_back({'R', port - base_, width, value});
  return value;
}

void EcuBoardModel::Write(std::uint32_t port, int width, std::uint32_t value) {
  if (port < base_ || port >= base_ + length_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Writes are logged before they are applied, so the log shows the raw value even when the write
  // ends up ignored.
  log_.push_back({'W', port - base_, width, value});
  if (direct_)
    WriteDirect(port - base_, width, value);
  else
    WriteLocked(port - base_, width, value);
}

namespace {

// Direct-register board ports.
constexpr std::uint32_t kDAoData = 0x10, kDAoStatus = 0x14, kDInputEnable = 0x24, kDEcuCommand = 0x80, kDEcuData = 0x84,
                        kDEcuData2 = 0x86, kDSummary = 0x88;
// The status/enable port of each group on a direct-register board. A read returns status_
// unmasked, and a write goes to enable_ or acknowledges status_ depending on maskBracket_.
constexpr std::uint32_t kDGroupPort[8] = {0x8C, 0xA4, 0xA0, 0x9C, 0x98, 0x94, 0x90, 0xC0};

// The unit whose command (0) or data port (1) an offset is, or 0.
int DirectUnit(std::uint32_t offset, int* port) {
  // Units occupy 0x10-byte blocks from 0x08, with the command at +0, data at +4 and data2 at +6.
  // For example, 0x5C gives within 4 and unit 6, so it is unit 6's data port. *port is left
  // untouched when 0 is returned.
  if (offset < 0x08 || offset > 0x5E) return 0;
  const std::uint32_t within = (offset - 0x08) % 0x10;
  if (within != 0 && within != 4 && within != 6) return 0;
  *port = within == 0 ? 0 : within == 4 ? 1 : 2;
  return static_cast<int>((offset - 0x08) / 0x10) + 1;
}

// A linear search over the eight group ports; any other offset gives -1.
int DirectGroup(std::uint32_t offset) {
  for (int group = 0; group < 8; ++group)
    if (kDGroupPort[group] == offset) return group;
  return -1;
}

}  // namespace

// Translates direct-register offsets into the command-port offsets that ReadLocked understands,
// checking unit blocks first, then group ports, then fixed ports.
std::uint32_t EcuBoardModel::ReadDirect(std::uint32_t offset, int width) {
  int port = 0;
  // A read of any unit's command or data port returns kFunctionData as a 4-byte read, and the +6
  // port returns kFunctionData2. The block's unit number plays no part; the result follows unit_
  // and setting_ of the last command.
  if (DirectUnit(offset, &port) != 0) return port == 2 ? ReadLocked(kFunctionData2, 2) : ReadLocked(kFunctionData, 4);
  if (const int group = DirectGroup(offset); group >= 0) return status_[group];
  switch (offset) {
    case kAiData: return ReadLocked(kAiData, width);
    case kAiStatus: return ReadLocked(kAiStatus, width);
    case kDAoStatus: return ReadLocked(kAoStatus, width);
    case 0x20: return ReadLocked(kInputPort, width);
    case 0x44: return ReadLocked(kCounterStatus, width);
    case kDSummary: return Summary();
    // Unmapped offsets inside the window read 0, unlike offsets outside it, which read all ones.
    default: return 0;
  }
}

void EcuBoardModel::WriteDirect(std::uint32_t offset, int width, std::uint32_t value) {
  int port = 0;
  if (const int unit = DirectUnit(offset, &port); unit != 0) {
    // The block's unit goes into the top four bits. For example, writing 7 to unit 6's command
    // port (0x58) becomes function command 0x60000007.
    if (port == 0) WriteLocked(kFunctionCommand, 4, (static_cast<std::uint32_t>(unit) << 28) | value);
    if (port == 1) WriteLocked(kFunctionData, width, value);
    if (port == 2) WriteLocked(kFunctionData2, width, value);
    return;
  }
  if (const int group = DirectGroup(offset); group >= 0) {
    // Between ECU commands 1 and 2 a write sets the enable mask to the complement of the value, so
    // writing 0xFFFFFFF7 enables only bit 3. Outside that bracket, writing 0x8 clears status bit
    // 3.
    if (maskBracket_)
      enable_[group] = ~value;
    else
      status_[group] &= ~value;
    return;
  }
  switch (offset) {
    case kDAoData: WriteLocked(kAoData, width, value); break;
    case kDInputEnable: WriteLocked(kInputEnable, width, value); break;
    case 0x30: WriteLocked(kOutputPort, width, value); break;
    case kDEcuCommand: WriteLocked(kEcuCommand, width, value); break;
    case kDEcuData: WriteLocked(kEcuData, width, value); break;
    case kDEcuData2: WriteLocked(kEcuData2, width, value); break;
    default: break;
  }
}

std::uint32_t EcuBoardModel::ReadLocked(std::uint32_t offset, int width) {
  switch (offset) {
    case kAiData: {
      // An empty FIFO reads 0 and leaves the state unchanged.
      if (fifo_.empty()) return 0;
      const std::uint16_t word = fifo_.front();
      fifo_.pop_front();
      return word;
    }
    // romStuck_ shows as bit 0x200 in both the input and output status words.
    case kAiStatus: return (converting_ ? 0x81u : 0) | (aiStuck_ ? 0x10u : 0) | (romStuck_ ? 0x200u : 0);
    case kAoStatus: return (aoBusy_ || aoRunning_ ? 0x80u : 0) | (romStuck_ ? 0x200u : 0);
    case kInputPort: return inputPort_;
    case kCounterStatus: return (counters_[0].counting ? 1u : 0) | (counters_[1].counting ? 2u : 0);
    // Bit 0x2 is set once the FIFO holds at least one full scan, that is, channels_ words.
    case kFifoStatus: return fifo_.size() >= static_cast<std::size_t>(channels_) ? 0x2u : 0;
    // The result depends on unit_ and setting_ of the last function command, so the command must
    // be written before this port is read.
    case kFunctionData:
      if (unit_ == kUnitControl && setting_ == 11) return static_cast<std::uint32_t>(fifo_.size());
      // The total words produced, for example 3 scans times 4 channels gives 12. Produce advances
      // scan_ even for scans it drops, so these count too.
      if (unit_ == kUnitControl && setting_ == 18) return scan_ * channels_;
      if (unit_ == kUnitControl && setting_ == 12) return static_cast<std::uint32_t>(aoLoaded_.size());
      // This read has a side effect: a counting channel advances by countsPerRead_ first.
      if (unit_ == kUnitCounter && setting_ == 5) return ReadCount();
      if (unit_ == kUnitControl && setting_ == 5)  // output memory write position
        return aoMemoryType_ != 0 ? static_cast<std::uint32_t>(aoLoaded_.size()) : aoWrittenTotal_ & 0xFFFF;
      if (unit_ == kUnitControl && setting_ == 6)  // output memory read position
        return aoMemoryType_ != 0 ? aoRingPos_ : aoReadTotal_ & 0xFFFF;
      return 0;
    case kFunctionData2: {
      // The output unit reads aoRom_ and every other unit reads rom_, at the address set by the
      // last slot-1 write. A missing key reads 0xFFFF.
      const auto& rom = unit_ == kUnitAo ? aoRom_ : rom_;
      return rom.count(RomKey(romAddress_)) ? rom.at(RomKey(romAddress_)) : 0xFFFF;
    }
    // A 2-byte read returns the live summary, and any other width returns the last value written.
    case kEcuCommand: return width == 2 ? Summary() : ecuLast_;
    // Returns the selected group's raw status, or 0 when no group is selected.
    case kEcuData: return selectedGroup_ >= 0 ? status_[selectedGroup_] : 0;
    default: return 0;
  }
}

void EcuBoardModel::WriteLocked(std::uint32_t offset, int width, std::uint32_t value) {
  switch (offset) {
    case kInputEnable: inputEnable_ = value; break;
    case kOutputPort: outputPort_ = value; break;
    case kAoData:
      // Loaded words stay in aoLoaded_ until SoftwareStart or Consume moves them into an output.
      aoLoaded_.push_back(static_cast<std::uint16_t>(value));
      ++aoWrittenTotal_;
      break;
    case kFunctionCommand:
      unit_ = value >> 28;
      setting_ = value & 0x0FFFFFFFu;
      // data_ is cleared so that the data words of this command start again from index 0.
      data_.clear();
      if (unit_ == kUnitAi) ApplyAiCommand(setting_);
      if (unit_ == kUnitAo && setting_ == 1) aoArmed_ = true;
      if (unit_ == kUnitAo && (setting_ == 0 || setting_ == 2)) aoArmed_ = aoBusy_ = aoRunning_ = false;
      if (unit_ == kUnitControl && setting_ == 8) {  // output memory reset
        aoLoaded_.clear();
        aoWrittenTotal_ = aoReadTotal_ = aoRingPos_ = 0;
      }
      if (unit_ == kUnitControl && setting_ == 7) fifo_.clear();  // input memory reset
      // The command is recorded with empty data so that Setting() shows it was issued even if no
      // data follows. Unit 0 is not recorded.
      if (unit_ != 0) settings_[{static_cast<int>(unit_), setting_}] = {};
      break;
    case kFunctionData: FunctionData(value, width == 4 ? 0 : 1); break;
    case kFunctionData2: FunctionData(value, 2); break;
    case kEcuCommand:
      ecuLast_ = value;
      // Any value with a nonzero top nibble selects group value >> 28, for example 0x30000000
      // selects group 3, and no ECU command runs. Group 0 cannot be selected this way.
      if (value >= 0x10000000u) {
        selectedGroup_ = static_cast<int>(value >> 28);
      } else {
        selectedGroup_ = -1;
        EcuCommand(value);
      }
      break;
    case kEcuData:
      if (selectedGroup_ >= 0) {
        if (maskBracket_)
          enable_[selectedGroup_] = ~value;
        else
          status_[selectedGroup_] &= ~value;  // acknowledge
      } else if (pendingCommand_ == 3 && width == 2) {
        // A 2-byte write gives the destination and a following kEcuData2 write gives the source.
        // For example, 0 then 384 sets routes_[0] to the software start.
        routeWords_[0] = static_cast<std::uint16_t>(value);
        routeWordCount_ = 1;
      }
      break;
    case kEcuData2:
      // Destinations from 216 up are ignored. The word count is reset after each stored pair, so
      // the next pair needs a fresh destination.
      if (pendingCommand_ == 3 && routeWordCount_ == 1 && routeWords_[0] < 216) {
        routes_[routeWords_[0]] = static_cast<std::uint16_t>(value);
        routeWordCount_ = 0;
      }
      break;
    default: break;
  }
}

void EcuBoardModel::EcuCommand(std::uint32_t command) {
  // Any new command also drops a half-written route pair.
  pendingCommand_ = CommandTakesData(command) ? command : 0;
  routeWordCount_ = 0;
  switch (command) {
    case 1: maskBracket_ = true; break;
    case 2: maskBracket_ = false; break;
    case 5:
      // SoftwareStart runs first. Counter channel c then starts only if unit-5 setting 1 armed it
      // and destination 128 + c holds the software start source.
      SoftwareStart();
      for (int c = 0; c < 2; ++c)  // the start pulse of an armed channel routed to it
        if (counters_[c].armed && routes_[128 + c] == kSoftwareStart) counters_[c].counting = true;
      break;
    case 6: converting_ = false; break;
    default: break;
  }
}

void EcuBoardModel::FunctionData(std::uint32_t value, int slot) {
  // settings_ is rewritten on every word, so it ends up holding all data words of the current
  // command.
  data_.push_back(value);
  settings_[{static_cast<int>(unit_), setting_}] = data_;
  // ROM traffic returns early and never reaches the other settings.
  if ((unit_ == kUnitAi || unit_ == kUnitAo) && setting_ == kRomCommand) {
    if (slot == 1) romAddress_ = static_cast<std::uint16_t>(value);
    // Address words with 0x100 alone carry data; 0x300 opens a write sequence, 0 closes it.
    auto& rom = unit_ == kUnitAo ? aoRom_ : rom_;
    // A word is stored only when address bits 8 and 9 are 01. For example, after address 0x8105 a
    // data word goes into rom[{1, 5}], while 0x300 or 0 stores nothing.
    if (slot == 2 && (romAddress_ & 0x300) == 0x100) rom[RomKey(romAddress_)] = static_cast<std::uint16_t>(value);
    return;
  }
  // The counter unit re-reads the whole data list on every word.
  if (unit_ == kUnitCounter) CounterSetting(data_);
  if (unit_ == kUnitControl && setting_ == 10 && slot == 0) aoMemoryType_ = value;
  if (unit_ == kUnitControl && setting_ == 6 && slot == 0) aoRingPos_ = value;  // output read position
  // 0x80000000 becomes 0, which ConsumeRing treats as no pass limit. Any other value n allows n +
  // 1 passes, so 2 allows 3.
  if (unit_ == kUnitAo && setting_ == 11 && slot == 0) aoRepeat_ = value == 0x80000000u ? 0 : value + 1;
  // The stop count and channel count are stored plus one. For example, 3 stop and 1 channel give
  // an event every 4 * 2 = 8 words in Consume.
  if (unit_ == kUnitAo && setting_ == 9 && slot == 0) aoStopCount_ = value + 1;
  if (unit_ == kUnitAo && setting_ == 5 && slot == 0) aoChannels_ = value + 1;
  if (unit_ != kUnitAi) return;
  // Value 7 means 8 channels; Produce and SoftwareStart sample positions 0 to channels_ - 1.
  if (setting_ == 5 && slot == 0) channels_ = static_cast<int>(value) + 1;
  if (setting_ == 12 && slot == 0) unitMode_ = static_cast<int>(value);
  // A sequence entry needs the position as the first data word and the channel as the second,
  // written to slot 2.
  if (setting_ == 6 && slot == 2 && data_.size() == 2 && data_[0] < 256)
    sequence_[data_[0]] = static_cast<std::uint16_t>(value);
}

void EcuBoardModel::ApplyAiCommand(std::uint32_t setting) {
  // Setting 1 arms the input, and settings 0 and 2 disarm it and stop conversion.
  if (setting == 1) armed_ = true;
  if (setting == 2 || setting == 0) armed_ = converting_ = false;
}

// The software start reaches the input unit through the route of destination 0. With the
// input's own interrupts masked it is an immediate conversion: one scan (with unit mode 0
// only the last channel in use), at once.
void EcuBoardModel::SoftwareStart() {
  // The output start is handled separately from the input start, so one command 5 can start both.
  if (aoArmed_ && routes_[32] == kSoftwareStart) {
    aoArmed_ = false;
    // The output is immediate when group 2's enable and the upper half of group 6's enable are
    // both zero. aoBusy_ stays set only if aoStuck_ is set.
    if (enable_[2] == 0 && (enable_[6] & 0xFFFF0000u) == 0) {  // immediate output: at once
      aoOutputs_.push_back(aoLoaded_);
      aoLoaded_.clear();
      aoBusy_ = aoStuck_;
    } else {
      // An empty output is opened for Consume to fill; Consume relies on aoOutputs_ being
      // non-empty while aoRunning_ is true.
      aoOutputs_.emplace_back();
      aoRunning_ = true;
      aoPasses_ = aoSinceRepetition_ = 0;
    }
  }
  if (!armed_ || routes_[0] != kSoftwareStart) return;
  if ((enable_[6] & 0xFFFFu) == 0 && enable_[1] == 0) {
    // For example, with channels_ 4 this pushes only the sample of sequence_[3].
    if (unitMode_ == 0) {
      fifo_.push_back(Sample(channels_ - 1));
    } else {
      for (int p = 0; p < channels_; ++p) fifo_.push_back(Sample(p));
    }
    ++scan_;
    status_[6] |= 0x8;  // converted
    // An immediate conversion disarms the input. In the other case armed_ stays set and Produce
    // adds scans.
    armed_ = false;
    return;
  }
  converting_ = true;
}

// The position is masked to 0xFF so the index stays inside sequence_.
std::uint16_t EcuBoardModel::Sample(int position) { return signal_(sequence_[position & 0xFF], scan_); }

// Each group whose status and enable share a bit sets that group's summary bit. Group 7 maps to 0
// and never shows.
std::uint16_t EcuBoardModel::Summary() const {
  std::uint16_t summary = 0;
  for (int group = 0; group < 8; ++group)
    if (status_[group] & enable_[group]) summary |= kSummaryBit[group];
  return summary;
}

// converting_ does not change inside the loop, so the result is either scans or 0.
int EcuBoardModel::Produce(int scans) {
  int produced = 0;
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (; produced < scans && converting_; ++produced) {
      // A scan that would overflow kFifoWords is dropped whole, but scan_ still advances, so later
      // samples skip its number.
      if (fifo_.size() + channels_ > kFifoWords) {
        status_[6] |= 0x2;  // FIFO full: the scan is lost
      } else {
        for (int p = 0; p < channels_; ++p) fifo_.push_back(Sample(p));
      }
      ++scan_;
    }
    if (produced > 0) status_[6] |= 0x4;
    // An interrupt is raised whenever any enabled bit is set, not only new ones. RaiseInterrupt
    // runs after the lock is released, so a handler calling Read or Write does not block on
    // mutex_.
    raise = Summary() != 0;
    if (raise) ++interrupts_;
  }
  if (raise) ks::RaiseInterrupt(vector_);
  return produced;
}

void EcuBoardModel::ExternalTrigger() {
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Conversion starts only if the input is armed and destination 0 holds source 144. The group 3
    // bit is set in every case.
    if (armed_ && routes_[0] == 144) converting_ = true;
    status_[3] |= 0x10000;
    raise = Summary() != 0;
    if (raise) ++interrupts_;
  }
  if (raise) ks::RaiseInterrupt(vector_);
}

void EcuBoardModel::SetSignal(std::function<std::uint16_t(int, std::uint32_t)> signal) {
  std::lock_guard<std::mutex> lock(mutex_);
  signal_ = std::move(signal);
}

// This preloads rom_ under the same key form as RomKey, with the address cut to its low 8 bits.
void EcuBoardModel::SetRomWord(int area, std::uint16_t address, std::uint16_t word) {
  std::lock_guard<std::mutex> lock(mutex_);
  rom_[{area, static_cast<std::uint16_t>(address & 0xFF)}] = word;
}

std::uint16_t EcuBoardModel::RomWord(int area, std::uint16_t address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = rom_.find({area, static_cast<std::uint16_t>(address & 0xFF)});
  return it == rom_.end() ? 0xFFFF : it->second;
}

void EcuBoardModel::SetRomStuck(bool stuck) {
  std::lock_guard<std::mutex> lock(mutex_);
  romStuck_ = stuck;
}

void EcuBoardModel::SetAiStuck(bool stuck) {
  std::lock_guard<std::mutex> lock(mutex_);
  aiStuck_ = stuck;
}

// With aoStuck_ set, an immediate output leaves aoBusy_ true, so the output status keeps bit 0x80.
void EcuBoardModel::SetAoStuck(bool stuck) {
  std::lock_guard<std::mutex> lock(mutex_);
  aoStuck_ = stuck;
}

void EcuBoardModel::SetAoRomWord(int area, std::uint16_t address, std::uint16_t word) {
  std::lock_guard<std::mutex> lock(mutex_);
  aoRom_[{area, static_cast<std::uint16_t>(address & 0xFF)}] = word;
}

std::uint16_t EcuBoardModel::AoRomWord(int area, std::uint16_t address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = aoRom_.find({area, static_cast<std::uint16_t>(address & 0xFF)});
  return it == aoRom_.end() ? 0xFFFF : it->second;
}

int EcuBoardModel::Consume(int words) {
  // The ring path takes its own lock, so it is chosen before locking here.
  if (direct_ && aoMemoryType_ != 0) return ConsumeRing(words);
  int put = 0;
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!aoRunning_) return 0;
    // Words are moved from the front of aoLoaded_ into the newest output.
    for (; put < words && !aoLoaded_.empty(); ++put) {
      aoOutputs_.back().push_back(aoLoaded_.front());
      aoLoaded_.erase(aoLoaded_.begin());
      ++aoReadTotal_;
      // The increment is evaluated only on a command-port board with memory type set, because the
      // && conditions short-circuit.
      if (!direct_ && aoMemoryType_ != 0 && ++aoSinceRepetition_ == aoStopCount_ * aoChannels_) {
        aoSinceRepetition_ = 0;
        status_[2] |= 0x2;
      }
    }
    if (aoLoaded_.empty()) {
      aoRunning_ = false;
      status_[6] |= 0x10000;
      if (direct_) status_[2] |= 0x80000008u;  // the unit ended its output itself
    } else if (!direct_) {
      status_[6] |= 0x8000000;  // memory below its refill mark
    }
    raise = Summary() != 0;
    if (raise) ++interrupts_;
  }
  if (raise) ks::RaiseInterrupt(vector_);
  return put;
}

// Ring type on a direct-register board: the memory is put out again from its start, each
// pass raising the memory event (group 2 bit 0x2), until the repetitions are done.
int EcuBoardModel::ConsumeRing(int words) {
  int put = 0;
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Unlike Consume, the loaded words are not removed; aoRingPos_ walks over them and wraps. For
    // example, with 3 words and aoRepeat_ 2, output stops after 6 words.
    if (!aoRunning_ || aoLoaded_.empty()) return 0;
    for (; put < words && aoRunning_; ++put) {
      aoOutputs_.back().push_back(aoLoaded_[aoRingPos_]);
      if (++aoRingPos_ < aoLoaded_.size()) continue;
      aoRingPos_ = 0;
      ++aoPasses_;
      status_[2] |= 0x2;
      if (aoRepeat_ != 0 && aoPasses_ >= aoRepeat_) {
        aoRunning_ = false;
        status_[2] |= 0x80000008u;
      }
    }
    raise = Summary() != 0;
    if (raise) ++interrupts_;
  }
  if (raise) ks::RaiseInterrupt(vector_);
  return put;
}

// Unit-5 settings as their data words arrive: one word, or the channel and a value.
void EcuBoardModel::CounterSetting(const std::vector<std::uint32_t>& data) {
  // This runs on every data word with the whole list so far, so a two-word setting acts only once
  // its second word arrives.
  if (data.empty()) return;
  const std::uint32_t word = data[0];
  switch (setting_) {
    case 1:
      for (int c = 0; c < 2; ++c)
        if (word & (1u << c)) counters_[c].armed = true;
      break;
    case 2:
      for (int c = 0; c < 2; ++c) {
        if ((word & (1u << c)) == 0) continue;
        // Stopping a channel that was counting sets 0x40000000 << c in group 5.
        if (counters_[c].counting) status_[5] |= 0x40000000u << c;
        counters_[c].armed = counters_[c].counting = false;
      }
      break;
    default:
      // The first word must name channel 0 or 1, and the second word is the value.
      if (data.size() < 2 || word > 1) break;
      if (setting_ == 5) counters_[word].count = data[1];
      if (setting_ == 6) counters_[word].preset = data[1];
      if (setting_ == 7) counters_[word].compare = data[1];
      break;
  }
}

// A count read: the channel (the data word written with the command) advances by its own
// clock first.
std::uint32_t EcuBoardModel::ReadCount() {
  // The channel is the low bit of the first data word of the last function command, or 0 if there
  // is none.
  const std::uint32_t channel = data_.empty() ? 0 : data_[0] & 1u;
  CounterChannel& counter = counters_[channel];
  if (counter.counting) counter.count += countsPerRead_;
  return counter.count;
}

// Each pulse counts only while counting. A wrap to 0 sets 0x100 << channel, and a match with
// compare sets 0x10000 << channel. On a match the count reloads from preset if destination 132 +
// channel holds source 288 + channel.
void EcuBoardModel::Pulse(int channel, std::uint32_t pulses) {
  bool raise = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    CounterChannel& counter = counters_[channel & 1];
    for (std::uint32_t i = 0; i < pulses && counter.counting; ++i) {
      if (++counter.count == 0) status_[5] |= 0x100u << channel;
      if (counter.count != counter.compare) continue;
      status_[5] |= 0x10000u << channel;
      if (routes_[132 + channel] == 288 + channel) counter.count = counter.preset;
    }
    raise = Summary() != 0;
    if (raise) ++interrupts_;
  }
  if (raise) ks::RaiseInterrupt(vector_);
}

// ReadCount adds this amount on each count read of a counting channel.
void EcuBoardModel::SetCountsPerRead(std::uint32_t counts) {
  std::lock_guard<std::mutex> lock(mutex_);
  countsPerRead_ = counts;
}
std::uint32_t EcuBoardModel::Count(int channel) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return counters_[channel & 1].count;
}
bool EcuBoardModel::Counting(int channel) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return counters_[channel & 1].counting;
}
void EcuBoardModel::SetInputPort(std::uint32_t word) {
  std::lock_guard<std::mutex> lock(mutex_);
  inputPort_ = word;
}
std::uint32_t EcuBoardModel::OutputPort() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return outputPort_;
}

bool EcuBoardModel::OutputRunning() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return aoRunning_;
}

std::size_t EcuBoardModel::OutputHeld() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return aoLoaded_.size();
}

// Returns a copy made under the lock.
std::vector<std::vector<std::uint16_t>> EcuBoardModel::Outputs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return aoOutputs_;
}

std::uint16_t EcuBoardModel::Route(int destination) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return routes_[destination];
}
std::uint32_t EcuBoardModel::GroupEnable(int group) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return enable_[group];
}
std::uint32_t EcuBoardModel::GroupStatus(int group) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_[group];
}
// Returns an empty vector both for a command never issued and for one issued without data.
std::vector<std::uint32_t> EcuBoardModel::Setting(int unit, std::uint32_t setting) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = settings_.find({unit, setting});
  return it == settings_.end() ? std::vector<std::uint32_t>{} : it->second;
}
bool EcuBoardModel::Converting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return converting_;
}
int EcuBoardModel::ChannelsInUse() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return channels_;
}
std::uint32_t EcuBoardModel::InputEnablePort() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inputEnable_;
}
int EcuBoardModel::InterruptsRaised() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return interrupts_;
}
std::vector<Access> EcuBoardModel::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}
void EcuBoardModel::ClearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}
// Keeps only the writes, as offset and value pairs in log order.
std::vector<std::pair<std::uint32_t, std::uint32_t>> EcuBoardModel::Writes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
  for (const Access& a : log_)
    if (a.kind == 'W') writes.push_back({a.offset, a.value});
  return writes;
}

}  // namespace ecu_model
