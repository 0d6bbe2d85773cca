/*
 * Keeps a table of dialog runners indexed by DialogKind and a single file-operation runner, both
 * filled in by other parts of the program. RunDialog and RunFileOperationOrExplain call the
 * registered function. While none is registered, they show an information box built from the job's
 * or dialog's name and return IDCANCEL or -1. A kind must be registered before its first run to
 * open its dialog. Indices outside the enum are dropped on set and count as unregistered.
 */
#include "recorder/bars/pending_jobs.h"

#include <array>

#include "platform/base/msgbox.h"
#include "recorder/core/job_codes.h"

namespace wv::bars {
namespace {

// Value-initialised to null, so each kind stays unregistered until SetDialogRunner is called for
// it.
std::array<DialogRunner, kDialogKindCount> runners{};
FileOperationRunner fileRunner = nullptr;

const char* JobName(int jobKind) {
  switch (jobKind) {
    case wv::kJobAnalogRecording: return "アナログ波形収録(AD変換)";
    case wv::kJobSerialPerspiration: return "発汗波形収録(USBシリアル)";
    case wv::kJobBoardPerspiration: return "発汗波形収録(AD変換)";
    case wv::kJobWaveDisplay: return "波形表示";
    case wv::kJobFrequencyDisplay: return "周波数解析";
    case wv::kJobEcgEditing: return "心電図R点・RR間隔編集";
    case wv::kJobFilterDesign: return "フィルタ設計";
    // Unlisted job kinds, and likewise unlisted dialog kinds below, get a generic name.
    default: return "この処理";
  }
}

const char* DialogName(DialogKind kind) {
  switch (kind) {
    case kSerialPortDialog: return "USBシリアルポート設定";
    case kBoardInfoDialog: return "ADボード情報";
    case kSmoothingDialog: return "平滑化";
    case kDifferentiationDialog: return "微分";
    case kIntegralDialog: return "積分";
    case kFirFilterDialog: return "FIRフィルタ";
    case kRecordScaleDialog: return "表示条件";
    case kRecConditionSheet: return "収録条件";
    case kVkmRecConditionSheet: return "発汗収録条件";
    case kChannelSelectDialog: return "CH選択";
    case kFileOperations: return "ファイル操作";
    case kPrinting: return "印刷";
    case kBitmapSave: return "ビットマップ保存";
    case kEventCommentDialog: return "ｲﾍﾞﾝﾄ登録";
    case kSingleAxisUnitDialog: return "シングル座標単位登録";
    case kGaborWaveletDialog: return "ガボールウェーブレット周波数解析";
    case kDetrendReferenceDialog: return "トレンド除去基準";
    case kEditPermissionDialog: return "波形編集[許可/禁止]設定";
    case kNewFileDialog: return "チャンネルの削除・追加";
    case kChannelSortDialog: return "CH並び替え・CHｺﾋﾟｰ機能";
    case kResamplingDialog: return "リサンプリング波形作成";
    case kTextSaveTypeDialog: return "テキスト書き込みタイプ選択";
    case kThinningSaveDialog: return "間引き書き込み";
    default: return "この処理";
  }
}

CString NotAvailable(const char* name) {
  CString text;
  text.Format("「%s」は、このバージョンではまだ使用できません。", name);
  return text;
}

}  // namespace

void SetDialogRunner(DialogKind kind, DialogRunner runner) {
  // Out-of-range kinds are dropped; passing a null runner unregisters the kind.
  if (kind >= 0 && kind < kDialogKindCount) runners[kind] = runner;
}

bool HasDialogRunner(DialogKind kind) { return kind >= 0 && kind < kDialogKindCount && runners[kind]; }

INT_PTR RunDialog(DialogKind kind, CWnd* parent) {
  // IDCANCEL after the box lets callers handle an unavailable dialog the same way as a cancelled
  // one.
  if (HasDialogRunner(kind)) return runners[kind](parent);
  ShowDialogNotAvailable(kind);
  return IDCANCEL;
}

ChannelSelectTexts& PendingChannelSelectTexts() {
  // One function-local static is shared by all callers, and its texts stay set until a caller
  // clears them.
  static ChannelSelectTexts texts;
  return texts;
}

void SetFileOperationRunner(FileOperationRunner runner) { fileRunner = runner; }

int RunFileOperationOrExplain(int operation, CWnd* view) {
  if (fileRunner) return fileRunner(operation, view);
  ShowDialogNotAvailable(kFileOperations);
  // -1 is the same value a registered runner returns when cancelled or failed.
  return -1;
}

CString JobNotAvailableText(int jobKind) { return NotAvailable(JobName(jobKind)); }
CString DialogNotAvailableText(DialogKind kind) { return NotAvailable(DialogName(kind)); }

void ShowJobNotAvailable(int jobKind) { AfxMessageBox(JobNotAvailableText(jobKind), MB_OK | MB_ICONINFORMATION); }
void ShowDialogNotAvailable(DialogKind kind) {
  AfxMessageBox(DialogNotAvailableText(kind), MB_OK | MB_ICONINFORMATION);
}

}  // namespace wv::bars
