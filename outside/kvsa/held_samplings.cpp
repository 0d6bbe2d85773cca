/*
 * Keeps read-ahead samplings in one flat array of LONGs between m_begin and m_end. Room packs the
 * held values to the front and offers whole frames behind them, Added moves m_end past what the
 * driver wrote, and Take copies the oldest frames out, setting both indices back to zero once all
 * are taken.
 */
#include "outside/kvsa/held_samplings.h"

#include <algorithm>
#include <cstring>

namespace kvsa {

void HeldSamplings::Reset(USHORT channels, bool readAhead) {
  m_begin = m_end = 0;
  m_channels = channels;
  // Room divides by m_channels, so a run with no channels never reads ahead.
  m_readAhead = readAhead && channels > 0;
}

ULONG HeldSamplings::Room(LONG** start) {
  if (!m_readAhead) return 0;
  if (!m_values) m_values = std::make_unique_for_overwrite<LONG[]>(kCapacityValues);
  if (m_begin > 0) {
    std::memmove(m_values.get(), m_values.get() + m_begin, (m_end - m_begin) * sizeof(LONG));
    m_end -= m_begin;
    m_begin = 0;
  }
  *start = m_values.get() + m_end;
  return static_cast<ULONG>((kCapacityValues - m_end) / m_channels);
}

std::size_t HeldSamplings::Take(LONG* out, std::size_t frames) {
  const std::size_t taken = std::min(frames, Frames());
  const std::size_t values = taken * m_channels;
  if (values > 0) std::memcpy(out, m_values.get() + m_begin, values * sizeof(LONG));
  m_begin += values;
  if (m_begin == m_end) m_begin = m_end = 0;
  return taken;
}

}  // namespace kvsa
