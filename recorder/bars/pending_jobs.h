// Jobs and dialogs whose windows come with later parts of the program. A part registers the
// runner of its dialog here; until one is registered, the command answers with a message box
// saying that it is not available in this build, and nothing else happens.
#pragma once

#include "platform/afx/afxwin.h"

namespace wv::bars {

enum DialogKind : int {
  kSerialPortDialog,
  kBoardInfoDialog,
  kSmoothingDialog,
  kDifferentiationDialog,
  kIntegralDialog,
  kFirFilterDialog,
  kRecordScaleDialog,
  kRecConditionSheet,
  kVkmRecConditionSheet,
  kChannelSelectDialog,
  kFileOperations,
  kPrinting,
  kBitmapSave,
  kEventCommentDialog,
  kSingleAxisUnitDialog,
  kDetrendReferenceDialog,
  kGaborWaveletDialog,
  kEditPermissionDialog,
  kNewFileDialog,
  kChannelSortDialog,
  kResamplingDialog,
  kTextSaveTypeDialog,
  kThinningSaveDialog,
  kDialogKindCount,
};

// Runs the dialog modally with `parent`; returns its result (IDOK, IDCANCEL ...).
using DialogRunner = INT_PTR (*)(CWnd* parent);
void SetDialogRunner(DialogKind kind, DialogRunner runner);
// The registered runner's result, or IDCANCEL after the "not available" box.
INT_PTR RunDialog(DialogKind kind, CWnd* parent);
bool HasDialogRunner(DialogKind kind);

// The caption and confirm-button text a caller asks the channel-select dialog to show for one run
// (empty: the dialog's own); the caller sets them before RunDialog and clears them afterwards.
struct ChannelSelectTexts {
  CString caption;
  CString confirm;
};
ChannelSelectTexts& PendingChannelSelectTexts();

// The data-file object's operation dispatcher: the operation's result, -1 cancelled or failed.
using FileOperationRunner = int (*)(int operation, CWnd* view);
void SetFileOperationRunner(FileOperationRunner runner);
// The registered dispatcher's result, or -1 after the "not available" box.
int RunFileOperationOrExplain(int operation, CWnd* view);

// The "not available" box of a job kind's bars or of a dialog.
void ShowJobNotAvailable(int jobKind);
void ShowDialogNotAvailable(DialogKind kind);
// The texts of those boxes (CP932).
CString JobNotAvailableText(int jobKind);
CString DialogNotAvailableText(DialogKind kind);

}  // namespace wv::bars
