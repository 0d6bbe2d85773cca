/*
 * Registers the runners of five display dialogs and property sheets under their dialog ids, so
 * that a later request for one of these ids opens its dialog. This must run before any of those
 * ids is asked for.
 */
#include "recorder/bars/display_dialogs.h"

#include "recorder/bars/event_comment_dlg.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/rec_item_sheet.h"
#include "recorder/bars/record_scale_dlg.h"
#include "recorder/bars/unit_register_dlg.h"
#include "recorder/bars/vkm_rec_item_sheet.h"

void wv::bars::RegisterDisplayDialogs() {
  SetDialogRunner(kRecordScaleDialog, RunRecordScaleDialog);
  SetDialogRunner(kEventCommentDialog, RunEventCommentDialog);
  SetDialogRunner(kSingleAxisUnitDialog, RunSingleAxisUnitDialog);
  SetDialogRunner(kRecConditionSheet, RunRecConditionSheet);
  SetDialogRunner(kVkmRecConditionSheet, RunVKMRecConditionSheet);
}
