// Error texts in English and Japanese, chosen by the user's default language.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/systime.h"
#include "timer/library/error_texts.h"
#include "timer/library/ticoraw.h"

namespace ticoraw::testing {
namespace {

// Each lookup sets a language override, and the destructor resets it to 0 so that later tests see
// the default language again.
class ErrorTextsTest : public ::testing::Test {
 protected:
  ~ErrorTextsTest() override { wv::SetLanguageOverride(0); }

  // The buffer is first filled with 'x', so the memchr check proves GetErrorString wrote a
  // terminator within TIM_NAME_SIZE bytes, not that the buffer was already zero.
  std::string TextIn(LANGID language, LONG code) {
    wv::SetLanguageOverride(language);
    char text[TIM_NAME_SIZE];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(GetErrorString(code, text), TIM_SUCCESS);
    EXPECT_EQ(std::memchr(text, '\0', sizeof text) != nullptr, true);
    return text;
  }
};

struct TextCase {
  LONG code;
  const char* english;
  const char* japanese;  // CP932 bytes, as every narrow literal of the build
};

TEST_F(ErrorTextsTest, EachCodeHasItsTextInBothLanguages) {
  const TextCase cases[] = {
      {0, "Normality completion", "正常終了"},
      {3, "Failed in the allocation of the memory", "メモリの割り当てに失敗しました。"},
      {10001, "Invalid ID was specified", "無効なIDが指定されました。"},
      {10005, "Failed in the creation of the thread", "スレッドの作成に失敗しました"},
      {10010, "It is not initialized. Please confirm whether the initialization function has ended ",
       "初期化されていません。初期化関数が正常に終了しているかを確認してください。"},
      {10051, "The device that can be used is not found. ", "利用可能なデバイスが見つかりません。"},
      {10100, "Invalid data buffer address", "データバッファアドレスが不正です。"},
      {10400, "Invalid callback address", "コールバック関数のアドレスが無効です。"},
      {10550, "It is outside the range where set time can be set. ", "設定時間が設定可能範囲外です。"},
      {10551, "It is outside the range where the timer type can be set. ", "タイマタイプが設定可能範囲外です。"},
      {10552, "It is outside the range where the measurement mode can be set. ", "測定モードが設定可能範囲外です。"},
      {10553, "It exceeded the maximum usable number of timers.", "タイマの最大使用可能数を超えました。"},
      {20001, "This function can't be used by this device.", "このデバイスではこの関数は使用できません。"},
  };
  // SCOPED_TRACE adds the code to any failure message, since one loop checks every code.
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(TextIn(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), c.code), c.english);
    EXPECT_EQ(TextIn(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), c.code), c.japanese);
  }
}

// Codes with no text of their own, negative ones included, all share the reserved text.
TEST_F(ErrorTextsTest, UnknownCodesGetTheReservedText) {
  for (LONG code : {1, 10000, 30000, -1, 55555}) {
    SCOPED_TRACE(code);
    // Numeric language ids are used here: the first must give the English text and the second the
    // Japanese.
    EXPECT_EQ(TextIn(1033, code), "Reserved error code which isn't being used at present");
    EXPECT_EQ(TextIn(1041, code), "現在使用されていない予備のエラーコードです");
  }
}

TEST_F(ErrorTextsTest, LanguagesOtherThanJapaneseGetEnglish) {
  EXPECT_EQ(TextIn(MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), 10400), "Invalid callback address");
  // A further language id that is not Japanese also gets English.
  EXPECT_EQ(TextIn(0x0407, 10400), "Invalid callback address");
}

// The null check needs no Init.
TEST_F(ErrorTextsTest, NullTextIsRefused) { EXPECT_EQ(GetErrorString(0, nullptr), TIM_ERR_BUFFER); }

}  // namespace
}  // namespace ticoraw::testing
