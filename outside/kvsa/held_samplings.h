// Samplings the library fetched from the driver together with a status and keeps for the
// program's next fetch, first in, first out, as the driver delivered them.
//
// Through the shared kernel host every request is a round trip to another process. A program
// polls the status, then the count, then fetches what waits; taking the waiting samplings with
// the status makes that one round trip instead of two. Only a run whose fetches consume what
// they deliver (memory type 0) is read ahead: a ring run's fetch delivers the newest samplings,
// which a fetch made earlier would have got wrong.
#pragma once

#include <cstddef>
#include <memory>

#include "driver/kvsa_types.h"

namespace kvsa {

class HeldSamplings {
 public:
  // At most this many values are held; the rest wait in the driver.
  static constexpr std::size_t kCapacityValues = 262144;

  // Empties the store for a run of `channels` channels, reading ahead when `readAhead`.
  void Reset(USHORT channels, bool readAhead);
  // Reads no further ahead; what is held is still handed out.
  void StopReadingAhead() { m_readAhead = false; }
  bool ReadingAhead() const { return m_readAhead; }
  USHORT Channels() const { return m_channels; }
  std::size_t Frames() const { return m_channels ? (m_end - m_begin) / m_channels : 0; }

  // The room for whole samplings behind what is held (moved to the front first), and where it
  // starts; 0 when not reading ahead.
  ULONG Room(LONG** start);
  // The driver delivered `frames` samplings into the room.
  void Added(ULONG frames) { m_end += static_cast<std::size_t>(frames) * m_channels; }
  // Moves up to `frames` of the oldest samplings to `out`; answers how many it moved.
  std::size_t Take(LONG* out, std::size_t frames);

 private:
  std::unique_ptr<LONG[]> m_values;  // allocated at the first read-ahead
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  USHORT m_channels = 0;
  bool m_readAhead = false;
};

}  // namespace kvsa
