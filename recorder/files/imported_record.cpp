/*
 * Turns a foreign file's date, time and texts into the open record's header: the start stamp is
 * built only after each part passes its range test, and StartImportedRecord, which needs
 * g_pRecCondition set, overwrites the texts and start and clears the old record's number, subject
 * fields, event marks and comments.
 */
#include "recorder/files/imported_record.h"

#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"

namespace wv::files {
bool ImportedStartStamp(int year, int month, int day, int hour, int minute, int second, std::int32_t& stamp) {
  // The day is tested only against 1..31, not against the month's length, so 31 April passes this
  // test.
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59)
    return false;
  return wv::MakeLocalStamp(year, month, day, hour, minute, second, stamp);
}

void StartImportedRecord(const ImportedRecordTexts& texts) {
  CWvRecConditionFunc& rc = *g_pRecCondition;
  WvWaveHeader& h = rc.LiveHeader();
  rc.SetExperimenter(texts.experimenter);
  rc.SetComment(texts.comment);
  h.experimentNumber = 0;
  h.startDate = h.startTime = h.recordStart = texts.start;
  h.ClearSubjectFields();
  h.ClearEventMarks();
  rc.ClearComments();
  rc.StoreCommentsToBlock();
}
}  // namespace wv::files
