// The waveform file: the 11,456-byte header block followed by the samples as the sample memory
// holds them (frames of one 16-bit value per active channel). These functions move a recording
// between an open file and the live conditions and sample memory.
#pragma once

#include <cstdint>
#include <string>

class CFile;
struct WvWaveHeader;

namespace wv::files {
inline constexpr std::int64_t kWavePieceBytes = 0xA00000;  // whole-record transfers
inline constexpr std::int64_t kThinnedBlockBytes = 1048576;

enum class WaveLoad {
  kRead,      // every frame the header claims was read
  kShort,     // the file ended early: the whole frames present were read, the rest cleared (or,
              // when the header claims more than the memory holds, the record cut to them)
  kRefused,   // the header was refused; nothing of the loaded record changed
  kNoMemory,  // the record does not fit the sample memory; nothing changed
};

struct WaveLoadReport {
  WaveLoad outcome = WaveLoad::kRefused;
  std::int64_t framesRead = 0;
  std::int64_t framesClaimed = 0;
  std::string message;  // the text shown to the user (empty after a complete read)
};

// Reads a header block from the file's position into `header` and checks its identity, channel
// count (1..16), sample count (>= 0) and the rest of its conditions; the refusal text, empty
// when the header is accepted. Shows nothing.
std::string ReadCheckedHeader(CFile& file, WvWaveHeader& header);
// Reads the header into a separate block, checks its identity, channel count (1..16), sample
// count (>= 0) and the memory it needs, and only then applies it and reads the samples. Shows
// the report's message (error box for a refusal, warning for a short file). May throw the
// file's CFileException*.
WaveLoadReport LoadWave(CFile& file);
// Writes the live header (with the event comments stored into it) and the samples. Throws
// CFileException* on a write error.
void SaveWave(CFile& file);
// Writes every r-th frame (r = the thinning ratio, at least 1) under the thinned header; the
// live conditions are the same afterwards, also when writing fails.
void SaveThinnedWave(CFile& file);

// What the readers tell the recording engine (registered by the program, which owns the engine):
// a waveform was loaded, or its status is reset before a recording-items file is read.
struct RecordEngineLink {
  void (*setFileLoaded)() = nullptr;
  void (*resetStatus)() = nullptr;
};
void SetRecordEngineLink(const RecordEngineLink& link);
const RecordEngineLink& GetRecordEngineLink();

// Message texts.
std::string WaveShortHeaderText(std::int64_t bytesRead);
std::string WaveBadHeaderText(const std::string& reason);
std::string WaveShortDataText(std::int64_t framesRead, std::int64_t framesClaimed);
// A cut file whose header claims more than the memory holds: the record is the frames read.
std::string WaveCutDataText(std::int64_t framesRead, std::int64_t framesClaimed);
std::string MemoryShortageText();
inline constexpr const char* kWrongFormatText = "データファイル形式が違います";
}  // namespace wv::files
