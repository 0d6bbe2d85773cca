// The 11,456-byte header block that heads every waveform file and describes one recording:
// identity, time stamps, sampling, the 16 channel records, event marks and event comments.
// The structs are raw little-endian images: they are written to files byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wv {
inline constexpr int kChannelCount = 16;
inline constexpr int kEventMarkSlots = 100;
inline constexpr int kEventCommentCount = 20;
inline constexpr int kMaxEventMarkType = 20;
// Bytes of a channel's name or unit that its record keeps.
inline constexpr int kChannelTextBytes = 9;
}  // namespace wv

#pragma pack(push, 1)

// One channel's name, unit and calibration (128 bytes).
// Engineering value = slope x (raw count x volts per count) + offset.
struct WvChannelRecord {
  char name[22];  // at most kChannelTextBytes stored
  char unit[18];  // at most kChannelTextBytes stored
  double x1;      // voltage of calibration point 1 (V)
  double x2;      // voltage of calibration point 2 (V)
  double y1;      // engineering value of point 1
  double y2;      // engineering value of point 2
  double slope;   // value per volt
  double offset;
  double inverseSlope;  // volt per value
  double inverseOffset;
  double reservedCalib;  // written 0, carried with the calibration points
  double voltsPerCount;  // board factor
  double countsPerVolt;  // board factor
};

// An event mark: type 0..20 (0 plain, 1..20 carries event comment 1..20) and frame position.
struct WvEventMark {
  std::int32_t type;
  std::int32_t position;
};

struct WvWaveHeader {
  char programName[40];        // identity
  std::int32_t formatVersion;  // identity
  std::int32_t identityFlag;   // identity
  std::int32_t creationStamp;  // identity, written never compared
  char companyName[40];        // identity
  char authorName[40];         // identity
  std::int32_t experimentNumber;
  std::int32_t startDate;  // seconds since 1970 (local date and time)
  std::int32_t startTime;
  std::uint8_t reserved144[156];
  char experimenter[22];  // at most 19 bytes stored
  char comment[256];      // at most 239 bytes stored
  std::uint8_t reserved578[130];
  std::uint8_t reserved708[128];
  std::uint8_t reserved836[564];  // reset clears 840-843, 866-993, 1000-1399
  std::int32_t recordStart;
  std::int32_t activeChannelCount;  // frame width
  std::int32_t slotCount;           // channels examined by the active-channel map
  std::uint8_t reserved1412[4];
  double samplingPeriodMs;
  double recordLengthSec;
  std::int32_t samplesPerChannel;
  std::int32_t eventMarkCount;
  std::int32_t inputFlags[wv::kChannelCount];
  std::int32_t waveEditProhibit;
  std::uint8_t reserved1508[4];
  std::uint8_t reserved1512[248];
  WvChannelRecord channels[wv::kChannelCount];
  std::uint8_t reserved3808[4800];
  WvEventMark eventMarks[wv::kEventMarkSlots];
  char eventComments[wv::kEventCommentCount][20];  // at most 15 bytes each
  std::uint8_t reserved9808[48];
  std::uint8_t reserved9856[1600];

  // Clears the identity fields and writes this program's identity values.
  void InitIdentity();
  // Clears the reserved sub-ranges 840-843, 866-993 and 1000-1399.
  void ClearSubjectFields();
  // No event marks: the count 0 and the 100 marks cleared.
  void ClearEventMarks();
};

#pragma pack(pop)

static_assert(sizeof(WvChannelRecord) == 128);
static_assert(offsetof(WvChannelRecord, unit) == 22);
static_assert(offsetof(WvChannelRecord, x1) == 40);
static_assert(offsetof(WvChannelRecord, slope) == 72);
static_assert(offsetof(WvChannelRecord, reservedCalib) == 104);
static_assert(offsetof(WvChannelRecord, voltsPerCount) == 112);
static_assert(offsetof(WvChannelRecord, countsPerVolt) == 120);
static_assert(sizeof(WvEventMark) == 8);
static_assert(sizeof(WvWaveHeader) == 11456);
static_assert(offsetof(WvWaveHeader, formatVersion) == 40);
static_assert(offsetof(WvWaveHeader, creationStamp) == 48);
static_assert(offsetof(WvWaveHeader, companyName) == 52);
static_assert(offsetof(WvWaveHeader, authorName) == 92);
static_assert(offsetof(WvWaveHeader, experimentNumber) == 132);
static_assert(offsetof(WvWaveHeader, startDate) == 136);
static_assert(offsetof(WvWaveHeader, startTime) == 140);
static_assert(offsetof(WvWaveHeader, experimenter) == 300);
static_assert(offsetof(WvWaveHeader, comment) == 322);
static_assert(offsetof(WvWaveHeader, reserved708) == 708);
static_assert(offsetof(WvWaveHeader, reserved836) == 836);
static_assert(offsetof(WvWaveHeader, recordStart) == 1400);
static_assert(offsetof(WvWaveHeader, activeChannelCount) == 1404);
static_assert(offsetof(WvWaveHeader, slotCount) == 1408);
static_assert(offsetof(WvWaveHeader, samplingPeriodMs) == 1416);
static_assert(offsetof(WvWaveHeader, recordLengthSec) == 1424);
static_assert(offsetof(WvWaveHeader, samplesPerChannel) == 1432);
static_assert(offsetof(WvWaveHeader, eventMarkCount) == 1436);
static_assert(offsetof(WvWaveHeader, inputFlags) == 1440);
static_assert(offsetof(WvWaveHeader, waveEditProhibit) == 1504);
static_assert(offsetof(WvWaveHeader, reserved1512) == 1512);
static_assert(offsetof(WvWaveHeader, channels) == 1760);
static_assert(offsetof(WvWaveHeader, reserved3808) == 3808);
static_assert(offsetof(WvWaveHeader, eventMarks) == 8608);
static_assert(offsetof(WvWaveHeader, eventComments) == 9408);
static_assert(offsetof(WvWaveHeader, reserved9808) == 9808);
static_assert(offsetof(WvWaveHeader, reserved9856) == 9856);

namespace wv::identity {
// Values this program writes into a header block; the reader also accepts the sibling writer's
// program and company names.
inline constexpr std::string_view kProgramName = "SigmontPro Wave";
inline constexpr std::string_view kSiblingProgramName = "SigmontVKM Wave";
inline constexpr std::int32_t kFormatVersion = 200;
inline constexpr std::int32_t kIdentityFlag = 0x5657;  // "WV"
inline constexpr std::string_view kCompanyName = "VoDozedu";
inline constexpr std::string_view kSiblingCompanyName = "VoDozedu Lab";
inline constexpr std::string_view kAuthorName = "SigmontPro";
}  // namespace wv::identity

namespace wv {
// Reads a text field that came from a file: the bytes up to its NUL or its width, never past it.
std::string ReadTextField(const char* field, std::size_t width);
template <std::size_t N>
std::string ReadTextField(const char (&field)[N]) {
  return ReadTextField(field, N);
}
// Empties the field, then stores the first `keep` bytes of text (cut before a double-byte
// character that would be split) and a NUL. The bytes behind the NUL keep their old values.
void WriteTextField(char* field, std::size_t width, std::string_view text, std::size_t keep);
// Text cut to at most maxBytes without splitting a double-byte character.
std::string CutText(std::string_view text, std::size_t maxBytes);
// Low 32 bits of the C time of a local broken-down date and time (daylight saving decided by
// the system); nullopt-like failure reported by returning false.
bool MakeLocalStamp(int year, int month, int day, int hour, int minute, int second, std::int32_t& stamp);
// The current time as a 32-bit stamp.
std::int32_t CurrentStamp();
}  // namespace wv
