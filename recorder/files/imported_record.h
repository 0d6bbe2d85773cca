// What an imported record says of itself. A foreign file replaces the open record whole: its
// experimenter, comment and start time are the file's own, or empty when the file has none
// (the start time then that of a new record, the time of the import), and nothing of the record
// before stays with it: no experiment number, subject fields, event marks or event comments.
#pragma once

#include <cstdint>
#include <string>

namespace wv::files {
struct ImportedRecordTexts {
  std::string experimenter;
  std::string comment;
  std::int32_t start = 0;  // a file without one: wv::CurrentStamp(), as a new record
};

// The start time of a file's date and time of day; false when a part is out of its range (a year
// before 1900, a month outside 1..12, a day outside 1..31, an hour, minute or second off the clock).
bool ImportedStartStamp(int year, int month, int day, int hour, int minute, int second, std::int32_t& stamp);
// Writes the record's own texts and start time into the live header and clears what belonged
// to the record before.
void StartImportedRecord(const ImportedRecordTexts& texts);
}  // namespace wv::files
