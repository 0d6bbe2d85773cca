/*
 * Maps the library's error codes to fixed English and Japanese texts. FindRow searches the table
 * in order, and a code not in it falls back to the TIM_ERR_RESERVED row, so ErrorText always has a
 * text to return. GetErrorString picks the language from the user's default language ID and copies
 * the text into the caller's TIM_NAME_SIZE field.
 */
#include "timer/library/error_texts.h"

#include <algorithm>
#include <iterator>

#include "platform/base/mbcs.h"
#include "platform/base/systime.h"
#include "timer/library/ticoraw.h"

namespace ticoraw {
namespace {

// Both texts are string literals, so the string_view that ErrorText returns stays valid for the
// life of the program.
struct ErrorTextRow {
  LONG code;
  const char* english;
  const char* japanese;
};

// Several English texts end with a space: callers have always received them that way.
constexpr ErrorTextRow kErrorTexts[] = {
    {0, "Normality completion", "正常終了"},
    {3, "Failed in the allocation of the memory", "メモリの割り当てに失敗しました。"},
    {4, "Failed in the access of registry", "レジストリのアクセスに失敗しました。"},
    {7,
     "Execute XxxResetDevice function prepared in each QRV-XXX(WDM) because the device has recovered from standby "
     "mode.",
     "スタンバイモードから復帰したため、各QRV-XXX(WDM)に用意されているXxxResetDevice関数を実行してください"},
    {10001, "Invalid ID was specified", "無効なIDが指定されました。"},
    {10002, "Driver can't be called", "ドライバを呼び出せません(デバイスI/Oコントロールに失敗)。"},
    {10005, "Failed in the creation of the thread", "スレッドの作成に失敗しました"},
    {10010, "It is not initialized. Please confirm whether the initialization function has ended ",
     "初期化されていません。初期化関数が正常に終了しているかを確認してください。"},
    {10051, "The device that can be used is not found. ", "利用可能なデバイスが見つかりません。"},
    {10100, "Invalid data buffer address", "データバッファアドレスが不正です。"},
    {10200, "Window handle is invalid", "ウィンドウハンドルが指定可能範囲外です。"},
    {10400, "Invalid callback address", "コールバック関数のアドレスが無効です。"},
    {10550, "It is outside the range where set time can be set. ", "設定時間が設定可能範囲外です。"},
    {10551, "It is outside the range where the timer type can be set. ", "タイマタイプが設定可能範囲外です。"},
    {10552, "It is outside the range where the measurement mode can be set. ", "測定モードが設定可能範囲外です。"},
    {10553, "It exceeded the maximum usable number of timers.", "タイマの最大使用可能数を超えました。"},
    {20000, "It failed in memory allocation for the object preparation", "メモリの確保に失敗しました。"},
    {20001, "This function can't be used by this device.", "このデバイスではこの関数は使用できません。"},
    {TIM_ERR_RESERVED, "Reserved error code which isn't being used at present",
     "現在使用されていない予備のエラーコードです"},
};

// The TIM_ERR_RESERVED row must stay in the table: the fallback looks that code up again, and it
// ends only because that row is found.
const ErrorTextRow& FindRow(LONG code) {
  auto row = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                          [code](const ErrorTextRow& r) { return r.code == code; });
  if (row == std::end(kErrorTexts)) return FindRow(TIM_ERR_RESERVED);
  return *row;
}

}  // namespace

std::string_view ErrorText(LONG code, LANGID language) {
  const ErrorTextRow& row = FindRow(code);
  // PRIMARYLANGID drops the sublanguage, so any Japanese language ID, such as 0x0411, selects the
  // Japanese text.
  return PRIMARYLANGID(language) == LANG_JAPANESE ? row.japanese : row.english;
}

LONG GetErrorString(LONG code, char* text) {
  // A null buffer gets TIM_ERR_BUFFER and nothing is written.
  if (text == nullptr) return TIM_ERR_BUFFER;
  // The text is written into a field of TIM_NAME_SIZE bytes in the user's default language, not
  // the caller's.
  wv::mbcs::CopyToField(text, TIM_NAME_SIZE, ErrorText(code, GetUserDefaultLangID()));
  return TIM_SUCCESS;
}

}  // namespace ticoraw
