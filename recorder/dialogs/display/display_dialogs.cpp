/*
 * Fills the dialog table with the runners of the scale, event-comment and single-axis-unit dialogs
 * and of both recording-condition sheets, so each can be started through its table key once this
 * has run.
 */
#include "recorder/dialogs/display/display_dialogs.h"

#include "recorder/bars/pending_jobs.h"
#include "recorder/dialogs/display/event_comment_dlg.h"
#include "recorder/dialogs/display/rec_item_sheet.h"
#include "recorder/dialogs/display/record_scale_dlg.h"
#include "recorder/dialogs/display/unit_register_dlg.h"
#include "recorder/dialogs/display/vkm_rec_item_sheet.h"

void wv::bars::RegisterDisplayDialogs() {
  SetDialogRunner(kRecordScaleDialog, RunRecordScaleDialog);
  SetDialogRunner(kEventCommentDialog, RunEventCommentDialog);
  SetDialogRunner(kSingleAxisUnitDialog, RunSingleAxisUnitDialog);
  SetDialogRunner(kRecConditionSheet, RunRecConditionSheet);
  SetDialogRunner(kVkmRecConditionSheet, RunVKMRecConditionSheet);
}
