// VsaGetErrorString: a text for every code the library or the driver answers, Japanese when
// the user's language is Japanese (1041), English otherwise.
#include <cstdio>
#include <cstring>

#include "outside/kvsa/kvsa.h"
#include "platform/base/mbcs.h"
#include "platform/base/systime.h"

namespace {

// One row of the exact table: a result code and its text in each language, all static string
// literals. VsaGetErrorString only points at them, so they live as long as the program.
struct ErrorText {
  // Matched by equality alone. The library's own codes (10001 and up), the driver's codes (20000
  // and up) and the low driver codes 0 to 7 all share this one column.
  LONG code;
  // Used for every user language ID other than 1041.
  const char* english;
  // Used only when the user's default language ID is exactly 1041; the same row gives the English
  // text to all other languages.
  const char* japanese;
};

// clang-format off
constexpr ErrorText kTexts[] = {
    {0, "Normal completion.", "正常終了しました。"},
    {1, "The board found no resources at start-up.", "ボードのリソースが見つかりません。"},
    {2, "The interrupt of the board could not be connected.", "ボードの割り込みを接続できません。"},
    {3, "A registry value of the device could not be written.", "デバイスのレジストリ値を書き込めません。"},
    {4, "The PCI configuration space could not be read.", "PCIコンフィグレーション空間を読み込めません。"},
    {7, "The device has returned from a low-power state. Open it again.", "デバイスが省電力状態から復帰しました。再度オープンしてください。"},
    {KVSA_ERR_INVALID_ID, "The device ID is not valid.", "デバイスIDが不正です。"},
    {KVSA_ERR_NO_DEVICE, "The device was not found.", "デバイスが見つかりません。"},
    {KVSA_ERR_INVALID_PARAMETER, "A parameter is not valid.", "パラメータが不正です。"},
    {KVSA_ERR_OPEN_FAILED, "The device could not be opened.", "デバイスをオープンできません。"},
    {KVSA_ERR_TOO_MANY_BOARDS, "Too many devices are open in this process.", "オープンしているデバイスが多すぎます。"},
    {KVSA_ERR_DEVICE_IO, "The driver did not accept the request.", "ドライバが要求を受け付けませんでした。"},
    {KVSA_ERR_NO_COUNTER, "No counter is available on this device.", "このデバイスには使用できるカウンタがありません。"},
    {KVSA_ERR_NOT_SUPPORTED, "This function is not supported by the library.", "この関数はライブラリでサポートされていません。"},
    {10052, "The module name is not in the table.", "モジュール名がテーブルにありません。"},
    {18100, "The module name or output address is not valid.", "モジュール名または出力アドレスが不正です。"},
    {20000, "The board object could not be allocated.", "ボードオブジェクトを確保できません。"},
    {20001, "This function is not supported by the board.", "この機能はボードでサポートされていません。"},
    {20002, "The function cannot run now: the board is running.", "動作中のため実行できません。"},
    {20003, "The device is used by another process.", "デバイスは他のプロセスが使用しています。"},
    {20100, "Too many processes have opened the device.", "デバイスをオープンしているプロセスが多すぎます。"},
    {20101, "The bus-master interrupt count could not be set.", "バスマスタの割り込み回数を設定できません。"},
    {20160, "The board could not be reset.", "ボードをリセットできません。"},
    {20161, "The bus-master interrupt mask could not be set.", "バスマスタの割り込みマスクを設定できません。"},
    {20162, "The bus-master interrupt count could not be set.", "バスマスタの割り込み回数を設定できません。"},
    {20340, "The filter target is not valid.", "フィルタの対象が不正です。"},
    {20341, "The filter value is not valid.", "フィルタの値が不正です。"},
    {20350, "The filter target is not valid.", "フィルタの対象が不正です。"},
    {21000, "The input method is not supported.", "入力方式がサポートされていません。"},
    {21001, "The input method is fixed by the board's switches.", "入力方式はボードのスイッチで設定されています。"},
    {21002, "The input method could not be set.", "入力方式を設定できません。"},
    {21020, "The channel count exceeds the maximum; the maximum was set.", "チャネル数が最大値を超えたため、最大値を設定しました。"},
    {21021, "The channel count could not be set.", "チャネル数を設定できません。"},
    {21040, "The channel number is out of range.", "チャネル番号が範囲外です。"},
    {21041, "The input range is not supported.", "入力レンジがサポートされていません。"},
    {21042, "The board does not accept unipolar ranges.", "このボードはユニポーラのレンジを受け付けません。"},
    {21043, "The board does not accept bipolar ranges.", "このボードはバイポーラのレンジを受け付けません。"},
    {21044, "The input range could not be set.", "入力レンジを設定できません。"},
    {21045, "The input range or its calibration could not be set.", "入力レンジまたは調整値を設定できません。"},
    {21060, "The input range is not supported.", "入力レンジがサポートされていません。"},
    {21061, "The board does not accept unipolar ranges.", "このボードはユニポーラのレンジを受け付けません。"},
    {21062, "The board does not accept bipolar ranges.", "このボードはバイポーラのレンジを受け付けません。"},
    {21063, "The input range could not be set.", "入力レンジを設定できません。"},
    {21064, "The input range or its calibration could not be set.", "入力レンジまたは調整値を設定できません。"},
    {21080, "The memory type is not valid.", "メモリ形式が不正です。"},
    {21081, "The memory type could not be set.", "メモリ形式を設定できません。"},
    {21100, "The repeat times could not be set.", "繰り返し回数を設定できません。"},
    {21120, "The clock type is not valid.", "クロック種類が不正です。"},
    {21121, "The clock type could not be set.", "クロック種類を設定できません。"},
    {21140, "The sampling clock is out of range.", "サンプリングクロックが範囲外です。"},
    {21141, "The sampling clock could not be set.", "サンプリングクロックを設定できません。"},
    {21150, "The sampling clock could not be read.", "サンプリングクロックを取得できません。"},
    {21160, "The start trigger is not valid.", "開始条件が不正です。"},
    {21161, "The start trigger could not be set.", "開始条件を設定できません。"},
    {21180, "The start level channel is out of range.", "開始レベルのチャネルが範囲外です。"},
    {21181, "The start level is out of range (0 to 4095).", "開始レベルが範囲外です (0～4095)。"},
    {21182, "The start level is out of range (0 to 65535).", "開始レベルが範囲外です (0～65535)。"},
    {21183, "The start level cannot be set at this resolution.", "この分解能では開始レベルを設定できません。"},
    {21184, "The board has no start level.", "このボードには開始レベルがありません。"},
    {21185, "The start level could not be set.", "開始レベルを設定できません。"},
    {21260, "The stop trigger is not valid.", "停止条件が不正です。"},
    {21261, "The stop trigger could not be set.", "停止条件を設定できません。"},
    {21280, "The stop times could not be set.", "停止回数を設定できません。"},
    {21300, "The stop level channel is out of range.", "停止レベルのチャネルが範囲外です。"},
    {21301, "The stop level is out of range (0 to 4095).", "停止レベルが範囲外です (0～4095)。"},
    {21302, "The stop level is out of range (0 to 65535).", "停止レベルが範囲外です (0～65535)。"},
    {21303, "The stop level cannot be set at this resolution.", "この分解能では停止レベルを設定できません。"},
    {21304, "The board has no stop level.", "このボードには停止レベルがありません。"},
    {21305, "The stop level could not be set.", "停止レベルを設定できません。"},
    {21360, "The stop delay times could not be set.", "停止遅延回数を設定できません。"},
    {21420, "The channel number is out of range.", "チャネル番号が範囲外です。"},
    {21421, "The conversion timed out.", "変換がタイムアウトしました。"},
    {21422, "The conversion failed.", "変換に失敗しました。"},
    {21423, "The channel is not in the running sequence.", "チャネルが実行中のシーケンスにありません。"},
    {21440, "The conversion failed or timed out.", "変換に失敗したか、タイムアウトしました。"},
    {21441, "The channel count exceeds the maximum; the maximum was converted.", "チャネル数が最大値を超えたため、最大値で変換しました。"},
    {21442, "The conversion failed.", "変換に失敗しました。"},
    {21460, "The board reports a hardware error.", "ボードがハードウェアエラーを報告しています。"},
    {21461, "The sampling memory could not be allocated.", "サンプリングメモリを確保できません。"},
    {21463, "Repeat times other than 1 need a start trigger.", "繰り返し回数が1以外のときは開始条件が必要です。"},
    {21464, "The polling thread could not be created.", "ポーリングスレッドを作成できません。"},
    {21465, "The bus-master input could not be prepared (invalid arguments).", "バスマスタ入力を準備できません (引数不正)。"},
    {21466, "The bus-master input could not be prepared (direction busy).", "バスマスタ入力を準備できません (使用中)。"},
    {21467, "Sampling could not be prepared.", "サンプリングを準備できません。"},
    {21468, "Sampling could not be prepared.", "サンプリングを準備できません。"},
    {21469, "The sampling memory is full. Reset the memory first.", "サンプリングメモリが一杯です。メモリをリセットしてください。"},
    {21470, "Sampling could not be started.", "サンプリングを開始できません。"},
    {21480, "The board has not begun converting.", "ボードは変換を開始していません。"},
    {21482, "Sampling could not be stopped.", "サンプリングを停止できません。"},
    {21520, "The sampling count could not be read.", "サンプリング回数を取得できません。"},
    {21521, "The sampling count could not be read.", "サンプリング回数を取得できません。"},
    {21540, "The stop trigger count could not be read.", "停止条件の回数を取得できません。"},
    {21560, "The repeat count could not be read.", "繰り返し回数を取得できません。"},
    {21580, "Fewer samplings were stored than asked for; the stored ones were read.", "指定数より少ないサンプリングデータを取得しました。"},
    {21581, "The sampling memory could not be read.", "サンプリングメモリを読み込めません。"},
    {21582, "The sampling data could not be read.", "サンプリングデータを取得できません。"},
    {21583, "The sampling data could not be read.", "サンプリングデータを取得できません。"},
    {21584, "No sampling data is stored.", "サンプリングデータがありません。"},
    {21700, "The sampling memory could not be reset.", "サンプリングメモリをリセットできません。"},
    {21760, "The channel number of the sequence is out of range.", "シーケンスのチャネル番号が範囲外です。"},
    {21761, "The sequence position is out of range.", "シーケンスの位置が範囲外です。"},
    {21762, "The channel sequence could not be set.", "チャネルシーケンスを設定できません。"},
    {21770, "The sequence position is out of range.", "シーケンスの位置が範囲外です。"},
    {21820, "The memory size of this board is fixed.", "このボードのメモリサイズは変更できません。"},
    {21880, "The channel count is out of range.", "チャネル数が範囲外です。"},
    {21960, "The transfer mode is not supported.", "転送方式がサポートされていません。"},
    {21961, "The transfer mode could not be set.", "転送方式を設定できません。"},
    {21980, "The transfer buffer is too large.", "転送バッファが大きすぎます。"},
    {21981, "The transfer buffer could not be used.", "転送バッファを使用できません。"},
    {21982, "The transfer buffer could not be used.", "転送バッファを使用できません。"},
    {21983, "The transfer buffer is not valid.", "転送バッファが不正です。"},
    {21984, "The bus-master input is busy.", "バスマスタ入力は使用中です。"},
    {21985, "The transfer buffer could not be used.", "転送バッファを使用できません。"},
    {22000, "The attached data could not be set.", "付加データを設定できません。"},
    {22121, "The event transfer times could not be set.", "イベント転送回数を設定できません。"},
    {22140, "The transfer count could not be read.", "転送回数を取得できません。"},
    {22141, "The transfer count could not be read.", "転送回数を取得できません。"},
    {22160, "The transfer lap could not be read.", "転送周回数を取得できません。"},
    {22161, "The transfer lap could not be read.", "転送周回数を取得できません。"},
    {22200, "The range of the calibration is not supported.", "調整対象のレンジがサポートされていません。"},
    {22201, "The calibration selector is not valid.", "調整の種類が不正です。"},
    {22202, "The calibration value is out of range (0 to 255).", "調整値が範囲外です (0～255)。"},
    {22204, "The calibration could not be carried out.", "調整を実行できません。"},
    {22220, "The range of the stored calibration is not supported.", "保存調整値のレンジがサポートされていません。"},
    {22221, "The calibration selector is not valid.", "調整の種類が不正です。"},
    {22222, "The stored calibration could not be read.", "保存された調整値を読み込めません。"},
    {22223, "The calibration could not be stored.", "調整値を保存できません。"},
    {22240, "The scan clock is out of range.", "スキャンクロックが範囲外です。"},
    {22241, "The scan clock could not be set.", "スキャンクロックを設定できません。"},
    {22311, "The external clock setting could not be set.", "外部クロックの設定ができません。"},
    {22480, "The channel could not be enabled or disabled.", "チャネルの有効・無効を設定できません。"},
    {22490, "The channel number is out of range.", "チャネル番号が範囲外です。"},
    {27000, "The signal destination is not valid.", "信号の接続先が不正です。"},
    {27001, "The signal source is not valid.", "信号の接続元が不正です。"},
    {27002, "The destination does not accept this source.", "この接続元は接続先に接続できません。"},
    {27010, "The signal destination is not valid.", "信号の接続先が不正です。"},
    {static_cast<LONG>(0xFFFFFFFF), "The event information could not be read.", "イベント情報を取得できません。"},
};

// Codes of a family without a text of their own get the family's text.
struct FamilyText {
  // Both bounds are inclusive: 22040 to 22110 covers 71 codes, 22110 itself included.
  LONG first, last;
  // Chosen by the same language test as the exact texts.
  const char* english;
  const char* japanese;
};
// Consulted only after the exact table found nothing, so a row in kTexts beats any range that
// contains its code. The ranges shown do not overlap, so at most one family fits a code. Should
// two ever overlap, the !chosen test keeps the first family in this order.
constexpr FamilyText kFamilies[] = {
    {22040, 22110, "The range condition is not valid or could not be set.", "範囲条件が不正か、設定できません。"},
    {23000, 23999, "An analog output function failed.", "アナログ出力の処理でエラーが発生しました。"},
    {24000, 24999, "A digital input/output function failed.", "デジタル入出力の処理でエラーが発生しました。"},
    {25000, 25999, "A counter function failed.", "カウンタの処理でエラーが発生しました。"},
    {26000, 26999, "A timer function failed.", "タイマの処理でエラーが発生しました。"},
    {28000, 28999, "A module board function failed.", "モジュールボードの処理でエラーが発生しました。"},
};
// clang-format on

}  // namespace

// Fills text in three tiers: the exact row for the code, else the family range holding it, else an
// "unknown" text that shows the number. Answers KVSA_OK for every code, known or not. The only
// failure is a null text pointer.
LONG VsaGetErrorString(LONG code, LPSTR text) {
  // Checked before any lookup, so a null buffer gets KVSA_ERR_INVALID_PARAMETER and nothing is
  // formatted or copied.
  if (text == nullptr) return KVSA_ERR_INVALID_PARAMETER;
  // Read on every call, not cached, so the language in effect at the moment of the call picks the
  // text.
  const bool japanese = GetUserDefaultLangID() == 1041;
  // Stays null until a table matches. The family loop and the unknown step both test it to learn
  // whether an earlier tier already answered.
  const char* chosen = nullptr;
  // Scans the whole table without stopping at a match, so if a code were listed twice, the later
  // row's text would be kept. For example, 21020 finds its row and gets the "channel count exceeds
  // the maximum" text.
  for (const ErrorText& entry : kTexts)
    if (entry.code == code) chosen = japanese ? entry.japanese : entry.english;
  // Runs only for codes the exact table missed. For example, 25010 has no row, lies in 25000 to
  // 25999 and gets "A counter function failed." But 27005 has no row and no family, so it goes on
  // to the unknown text.
  for (const FamilyText& family : kFamilies)
    if (!chosen && code >= family.first && code <= family.last) chosen = japanese ? family.japanese : family.english;
  // Declared outside the if block so that the formatted text still exists when CopyToField reads
  // it through chosen further down.
  char unknown[96];
  if (!chosen) {
    // Formats the code in decimal into the local buffer. Code 99 under a non-Japanese language
    // gives "Unknown error. (99)". snprintf cuts the text off at the 96 bytes instead of writing
    // past them.
    std::snprintf(unknown, sizeof unknown, japanese ? "不明なエラーです。(%ld)" : "Unknown error. (%ld)",
                  static_cast<long>(code));
    chosen = unknown;
  }
  // Writes into a field of KVSA_ERROR_TEXT bytes, so the caller's buffer must hold at least 256
  // bytes.
  wv::mbcs::CopyToField(text, KVSA_ERROR_TEXT, chosen);
  // Success means a text was written, not that the code is known: an unknown code also returns
  // KVSA_OK, with the number in the text.
  return KVSA_OK;
}
