// The channel merge: channels of a second waveform file copied into channels that were appended
// to the loaded recording. The second file's header is kept in condition set 1 from the first
// step (choosing the file) to the second (copying its samples).
#pragma once

#include <cstdint>
#include <string>

class CFile;

namespace wv::files {
inline constexpr std::int64_t kMergeBlockBytes = 2097152;

// Reads the second file's header into condition set 1 and builds its channel map. A header that
// is short, of another format or whose counts lie is refused with the reader's box and leaves
// set 1 reset; returns whether it was taken. May throw the file's CFileException*.
bool ReadMergeHeader(CFile& file);
// Reads the second file's header again, gives the destination channels from `firstChannel` on
// the names, units and calibrations of the selected source channels and copies their samples,
// frame by frame, as far as both recordings reach. False when the header or the selection does
// not fit (after a box). May throw the file's CFileException*.
bool MergeChannels(CFile& file, int firstChannel);
std::string MergeSelectionText();
}  // namespace wv::files
