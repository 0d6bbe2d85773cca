/*
 * Reads and writes the header's fixed-width text fields without splitting multibyte characters,
 * using mbcs::SafeCutLength to choose the cut point. Builds 32-bit time stamps from local or
 * wall-clock time. Resets the header's identity block, a set of subject byte ranges and the event
 * marks; InitIdentity fills its text fields and creation stamp through the helpers above it.
 */
#include "recorder/core/wave_header.h"

#include <cstring>
#include <ctime>

#include "platform/base/mbcs.h"
#include "platform/base/systime.h"

namespace wv {

// Stops at the first NUL within width; a field with no NUL reads all width bytes.
std::string ReadTextField(const char* field, std::size_t width) {
  const void* nul = std::memchr(field, 0, width);
  std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : width;
  return std::string(field, length);
}

std::string CutText(std::string_view text, std::size_t maxBytes) {
  return std::string(text.substr(0, mbcs::SafeCutLength(text, maxBytes)));
}

// keep is capped at width - 1 so the terminator always fits. Example: width 40, keep 39 copies at
// most 39 bytes, fewer if the cut would fall inside a character. Bytes after the terminator are
// left as they were.
void WriteTextField(char* field, std::size_t width, std::string_view text, std::size_t keep) {
  if (width == 0) return;
  if (keep > width - 1) keep = width - 1;
  field[0] = 0;
  std::size_t n = mbcs::SafeCutLength(text, keep);
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

bool MakeLocalStamp(int year, int month, int day, int hour, int minute, int second, std::int32_t& stamp) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // -1 lets mktime decide whether daylight saving applies.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) || t < 0) return false;  // before 1970: no stamp
  // Only the low 32 bits of the time are kept. On failure stamp is left unchanged.
  stamp = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t) & 0xFFFFFFFFu));
  return true;
}

std::int32_t CurrentStamp() {
  // The platform's wall clock, which tests can fix.
  std::int64_t t = WallClockSeconds();
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t) & 0xFFFFFFFFu));
}

}  // namespace wv

void WvWaveHeader::InitIdentity() {
  using namespace wv::identity;
  // Each field is zeroed first because WriteTextField leaves the bytes after its terminator
  // untouched.
  std::memset(programName, 0, sizeof programName);
  wv::WriteTextField(programName, sizeof programName, kProgramName, 39);
  formatVersion = kFormatVersion;
  identityFlag = kIdentityFlag;
  std::int32_t stamp = 0;
  // The result is not checked: if no stamp can be made, creationStamp gets the initial 0.
  wv::MakeLocalStamp(2001, 6, 30, 0, 0, 0, stamp);
  creationStamp = stamp;
  std::memset(companyName, 0, sizeof companyName);
  wv::WriteTextField(companyName, sizeof companyName, kCompanyName, 39);
  std::memset(authorName, 0, sizeof authorName);
  wv::WriteTextField(authorName, sizeof authorName, kAuthorName, 39);
}

void WvWaveHeader::ClearSubjectFields() {
  // reserved836 starts at byte 836 of the block.
  std::memset(reserved836 + (840 - 836), 0, 4);
  // Together with the line above, this clears block bytes 840..843, 866..993 and 1000..1399; bytes
  // in between, such as 844..865, are kept.
  std::memset(reserved836 + (866 - 836), 0, 994 - 866);
  std::memset(reserved836 + (1000 - 836), 0, 1400 - 1000);
}

// The count and every mark slot are zeroed, so no stale mark remains past the count.
void WvWaveHeader::ClearEventMarks() {
  eventMarkCount = 0;
  std::memset(eventMarks, 0, sizeof eventMarks);
}
