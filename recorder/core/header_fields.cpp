// Header identity check, the field setters and getters, and the date-time parser.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/mbcs.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/rec_condition.h"

// Checks the live set's header.
bool CWvRecConditionFunc::CheckHeaderIdentity() const { return HasAcceptedIdentity(sets_[0].header); }

// The program and company names may each match either of two accepted values. Version, flag and
// author must match exactly, and all of these conditions are required.
bool CWvRecConditionFunc::HasAcceptedIdentity(const WvWaveHeader& h) {
  using namespace wv::identity;
  std::string program = wv::ReadTextField(h.programName);
  std::string company = wv::ReadTextField(h.companyName);
  return (program == kProgramName || program == kSiblingProgramName) && h.formatVersion == kFormatVersion &&
         h.identityFlag == kIdentityFlag && (company == kCompanyName || company == kSiblingCompanyName) &&
         wv::ReadTextField(h.authorName) == kAuthorName;
}

void CWvRecConditionFunc::SetExperimenter(std::string_view text) {
  WvWaveHeader& h = sets_[0].header;
  wv::WriteTextField(h.experimenter, sizeof h.experimenter, text, 19);
}

// The getter also changes the header: text over 10 bytes is cut at a point that does not split a
// multibyte character, and the field is terminated there, so later reads return the shortened text
// too.
std::string CWvRecConditionFunc::GetExperimenter() {
  WvWaveHeader& h = sets_[0].header;
  std::string text = wv::ReadTextField(h.experimenter);
  if (text.size() > 10) {
    std::size_t cut = wv::mbcs::SafeCutLength(text, 10);
    h.experimenter[cut] = 0;
    text.resize(cut);
  }
  return text;
}

void CWvRecConditionFunc::SetComment(std::string_view text) {
  WvWaveHeader& h = sets_[0].header;
  wv::WriteTextField(h.comment, sizeof h.comment, text, 239);
}

std::string CWvRecConditionFunc::GetComment() {
  WvWaveHeader& h = sets_[0].header;
  std::string text = wv::ReadTextField(h.comment);
  // The same cut as GetExperimenter, at 255 bytes.
  if (text.size() > 255) {
    std::size_t cut = wv::mbcs::SafeCutLength(text, 255);
    h.comment[cut] = 0;
    text.resize(cut);
  }
  return text;
}

void CWvRecConditionFunc::SetChannelName(int channel, std::string_view text, int set) {
  // The channel is clamped, so an out-of-range channel writes to channel 0 or 15.
  WvChannelRecord& r = GetSet(set).header.channels[wv::ClampChannel(channel)];
  wv::WriteTextField(r.name, sizeof r.name, text, wv::kChannelTextBytes);
}

void CWvRecConditionFunc::SetChannelUnit(int channel, std::string_view text, int set) {
  WvChannelRecord& r = GetSet(set).header.channels[wv::ClampChannel(channel)];
  wv::WriteTextField(r.unit, sizeof r.unit, text, wv::kChannelTextBytes);
}

// Both the slot and the type are clamped into range rather than rejected.
void CWvRecConditionFunc::SetEventMarkType(int slot, int type) {
  sets_[0].header.eventMarks[std::clamp(slot, 0, wv::kEventMarkSlots - 1)].type =
      std::clamp(type, 0, wv::kMaxEventMarkType);
}

void CWvRecConditionFunc::SetEventMarkPosition(int slot, int position) {
  // Negative positions are stored as 0.
  sets_[0].header.eventMarks[std::clamp(slot, 0, wv::kEventMarkSlots - 1)].position = std::max(0, position);
}

namespace {
// Decimal integer from the leading digits of the text (0 when none).
int LeadingNumber(std::string_view text) {
  long long value = 0;
  // Reads at most 9 digits, so the value stays below 10^9 and fits an int. Example: "12ab" gives
  // 12, and text with no leading digit gives 0.
  for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 9; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return static_cast<int>(value);
}
}  // namespace

bool ParseDateTimeTexts(std::string_view dateText, std::string_view timeText, std::int32_t& stamp) {
  std::string date(dateText);
  // '-' is turned into '/' so that both separators are accepted.
  std::replace(date.begin(), date.end(), '-', '/');
  if (date.size() < 8 || date.size() > 11 || timeText.size() < 5 || timeText.size() > 9) return false;
  std::size_t d1 = date.find('/');
  std::size_t d2 = d1 == std::string::npos ? d1 : date.find('/', d1 + 1);
  std::size_t t1 = timeText.find(':');
  std::size_t t2 = t1 == std::string_view::npos ? t1 : timeText.find(':', t1 + 1);
  // Both date separators and both time colons must be present. On any failure, stamp keeps its
  // previous value.
  if (d2 == std::string::npos || t2 == std::string_view::npos) return false;
  // The year comes from the first four characters; the month and day come from the digits after
  // the first and second '/'.
  int year = LeadingNumber(std::string_view(date).substr(0, 4));
  int month = LeadingNumber(std::string_view(date).substr(d1 + 1));
  int day = LeadingNumber(std::string_view(date).substr(d2 + 1));
  int hour = LeadingNumber(timeText);
  int minute = LeadingNumber(timeText.substr(t1 + 1));
  int second = LeadingNumber(timeText.substr(t2 + 1));
  std::int32_t made = 0;
  // The components are only range-checked by MakeLocalStamp; stamp is written only when it
  // succeeds.
  if (!wv::MakeLocalStamp(year, month, day, hour, minute, second, made)) return false;
  stamp = made;
  return true;
}
