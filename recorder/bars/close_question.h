// What closing the main window asks while a recording job holds a record nobody has saved.
#pragma once

namespace wv::bars {

// While a recording runs, or a finished recording has not been saved, asks the recording job's
// save question with はい, いいえ and キャンセル: はい stops a running recording and saves the
// record through the usual save; いいえ lets the close go on without saving; キャンセル (or
// Escape) keeps the program open, and a running recording running. True when the close may go
// on: nothing to ask, いいえ, or はい with the record saved (a save cancelled or failed keeps the
// program open, so that no answered save is lost).
bool ConfirmCloseOfRecordingJob();

}  // namespace wv::bars
