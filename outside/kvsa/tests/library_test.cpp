// The library as programs bind it: every listed export, board enumeration through the
// registry device list, the bridges, the error texts and the counter functions.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "outside/kvsa/tests/kvsa_fixture.h"
#include "platform/base/files.h"
#include "platform/base/mbcs.h"
#include "platform/base/modules.h"

namespace {

using kvsa_test::KvsaTest;

// One row per function of the KVSA_FUNCTIONS list, keeping only the kind, version and name the
// export test checks.
struct ListedFunction {
  const char* kind;
  const char* version;
  const char* name;
};
// Kind and name are stringized, version is kept as given and the parameters are dropped.
#define KVSA_ROW(kind, version, name, parameters) {#kind, version, #name},
constexpr ListedFunction kListed[] = {KVSA_FUNCTIONS(KVSA_ROW)};
#undef KVSA_ROW

TEST(Exports, EveryListedFunctionIsExportedUnderBothFileNames) {
  HMODULE upper = LoadLibrary("KVSA.DLL");
  ASSERT_NE(upper, nullptr) << wv::LastModuleError();
  // Loading under the lower-case file name must give back the same module handle as the upper-case
  // one.
  EXPECT_EQ(LoadLibrary("kvsa.dll"), upper);
  int v100 = 0, v110 = 0;
  for (const ListedFunction& f : kListed) {
    EXPECT_NE(GetProcAddress(upper, f.name), nullptr) << f.name;
    v100 += std::strcmp(f.version, "1.00") == 0;
    v110 += std::strcmp(f.version, "1.10") == 0;
  }
  // These counts pin the number of listed functions per version, so adding or dropping a row fails
  // here.
  EXPECT_EQ(v100, 93);
  EXPECT_EQ(v110, 72);
  EXPECT_STREQ(kListed[0].name, "VsaInit");
  EXPECT_STREQ(kListed[1].name, "VsaExit");
  // The program that links the library and the one that loads it reach the same code.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(upper, "VsaInit")), reinterpret_cast<void*>(&VsaInit));
  // The library's own insides stay inside.
  EXPECT_EQ(GetProcAddress(upper, "DriverEntry"), nullptr);
  EXPECT_EQ(GetProcAddress(upper, "KsCreateFile"), nullptr);
}

// Nothing is opened in this test, yet the answer is KVSA_ERR_NOT_SUPPORTED and not an id error.
TEST(Exports, FunctionsWithoutDriverBehaviourSayTheyAreNotSupported) {
  LONG status = 0;
  EXPECT_EQ(VsaStartAo(1), KVSA_ERR_NOT_SUPPORTED);
  EXPECT_EQ(VsaGetAoStatus(1, &status), KVSA_ERR_NOT_SUPPORTED);
  EXPECT_EQ(VsaSetAiTransferMode(1, 0), KVSA_ERR_NOT_SUPPORTED);
  EXPECT_EQ(VsaStartCnt(1, nullptr, 0), KVSA_ERR_NOT_SUPPORTED);
}

TEST(Exports, TheCounterFunctionsReportNoCounter) {
  char device[256] = "", product[256] = "";
  DWORD period = 0, count = 0;
  EXPECT_EQ(VsaTimInit(device, product, &period), KVSA_ERR_NO_COUNTER);
  // A null device buffer is a parameter error even though the missing counter would otherwise be
  // reported, so the parameter check comes first.
  EXPECT_EQ(VsaTimInit(nullptr, product, &period), KVSA_ERR_INVALID_PARAMETER);
  EXPECT_EQ(VsaTimReadCount(&count), KVSA_ERR_NO_COUNTER);
  // Exit succeeds although there is no counter.
  EXPECT_EQ(VsaTimExit(), 0);
}

TEST_F(KvsaTest, ListsEveryPresentBoardInTheOrderOfItsNumber) {
  // The order of the descriptions gives the device numbers: the first is VSA000 and the second
  // VSA001. The model is the description without its leading "VSA ".
  UseBoards({"VSA Demo Device", "VSA DA-0500A"});
  char name[KVSA_NAME_FIELD], model[KVSA_NAME_FIELD];
  ASSERT_EQ(VsaQueryDeviceName(0, name, model), 0);
  EXPECT_STREQ(name, "VSA000");
  EXPECT_STREQ(model, "Demo Device");
  ASSERT_EQ(VsaQueryDeviceName(1, name, model), 0);
  EXPECT_STREQ(name, "VSA001");
  EXPECT_STREQ(model, "DA-0500A");
  // Numbers past the last board and negative numbers both read as no device.
  EXPECT_EQ(VsaQueryDeviceName(2, name, model), KVSA_ERR_NO_DEVICE);
  EXPECT_EQ(VsaQueryDeviceName(-1, name, model), KVSA_ERR_NO_DEVICE);
  EXPECT_EQ(VsaQueryDeviceName(0, nullptr, model), KVSA_ERR_INVALID_PARAMETER);
  SHORT type = 0;
  // The type is looked up by model text; for DA-0500A it is 500.
  EXPECT_EQ(VsaGetDeviceType(model, &type), 0);
  EXPECT_EQ(type, 500);
  EXPECT_EQ(VsaGetDeviceType(const_cast<char*>("No Such Board"), &type), KVSA_ERR_NO_DEVICE);
}

TEST_F(KvsaTest, NamesFillAtMost63CharactersOfA64ByteField) {
  // "Demo Device " plus 80 characters makes a 92-character model, longer than the field.
  const std::string longDescription = "VSA Demo Device " + std::string(80, 'x');
  UseBoards({longDescription.c_str()});
  // The buffers are 16 bytes longer than the field and prefilled with '#', so any write past
  // KVSA_NAME_FIELD shows up below.
  char name[KVSA_NAME_FIELD + 16], model[KVSA_NAME_FIELD + 16];
  std::memset(name, '#', sizeof name);
  std::memset(model, '#', sizeof model);
  ASSERT_EQ(VsaQueryDeviceName(0, name, model), 0);
  // The 92-character model is cut to 63 characters plus its terminator.
  EXPECT_EQ(std::strlen(model), 63u);
  EXPECT_EQ(std::string(model, 12), "Demo Device ");
  for (size_t i = KVSA_NAME_FIELD; i < sizeof model; ++i) ASSERT_EQ(model[i], '#') << i;
  for (size_t i = KVSA_NAME_FIELD; i < sizeof name; ++i) ASSERT_EQ(name[i], '#') << i;
}

TEST_F(KvsaTest, OpensByNameIgnoringCase) {
  SHORT id = 0, again = 0;
  ASSERT_EQ(VsaInit(const_cast<char*>("vsa000"), &id), 0);
  ASSERT_EQ(VsaInit(const_cast<char*>("VSA000"), &again), 0);
  // Opening an already open board gives back the same id, not a second one.
  EXPECT_EQ(again, id);
  SHORT other = 0;
  EXPECT_EQ(VsaInit(const_cast<char*>("VSA007"), &other), KVSA_ERR_NO_DEVICE);
  EXPECT_EQ(VsaExit(id), 0);
  // Two opens and one exit: the first exit already closes the id, so the second exit is refused.
  EXPECT_EQ(VsaExit(id), KVSA_ERR_INVALID_ID);
  LONG status = 0;
  EXPECT_EQ(VsaGetAiStatus(0, &status), KVSA_ERR_INVALID_ID);
}

TEST_F(KvsaTest, TheNaturalChannelOrderNeedsNoSequenceFunction) {
  SHORT id = OpenFirstBoard();
  EXPECT_EQ(VsaSetAiChannelSequence(id, 0, 0), 0);
  EXPECT_EQ(VsaSetAiChannelSequence(id, 15, 15), 0);
  // Only position i mapped to channel i is accepted; any other mapping returns the driver's code
  // 20001.
  EXPECT_EQ(VsaSetAiChannelSequence(id, 0, 3), 20001) << "another order is the board's refusal";
  EXPECT_EQ(VsaSetAiChannelSequence(id, 300, 300), 20001) << "beyond the board's channels";
  SHORT channel = -1;
  // Reading a position back gives its natural channel, 5 for position 5, without that position
  // having been set.
  EXPECT_EQ(VsaGetAiChannelSequence(id, 5, &channel), 0);
  EXPECT_EQ(channel, 5);
  EXPECT_EQ(VsaExit(id), 0);
}

TEST_F(KvsaTest, TheFloatClockReachesTheDriverAsMicrosecondsAndNanoseconds) {
  SHORT id = OpenFirstBoard();
  // Each clock must come back as the same float, so converting 1000, 12.5 and 1.001 to
  // microseconds and nanoseconds and back must lose nothing.
  for (float clock : {1000.0f, 12.5f, 1.001f}) {
    ASSERT_EQ(VsaSetAiSamplingClock(id, clock), 0);
    float back = 0;
    ASSERT_EQ(VsaGetAiSamplingClock(id, &back), 0);
    EXPECT_FLOAT_EQ(back, clock);
  }
  // The library itself refuses a negative clock, while 0.5 reaches the driver and comes back with
  // the driver's code 21140.
  EXPECT_EQ(VsaSetAiSamplingClock(id, -5.0f), KVSA_ERR_INVALID_PARAMETER);
  EXPECT_EQ(VsaSetAiSamplingClock(id, 0.5f), 21140) << "below the board's minimum: the driver's code";
  EXPECT_EQ(VsaExit(id), 0);
}

TEST_F(KvsaTest, ConversionsOnDemandComeRecentredToo) {
  SHORT id = OpenFirstBoard();
  LONG value = 0;
  ASSERT_EQ(VsaSingleAi(id, 1, &value), 0);
  // The raw reading 4095 less mid-scale 2048 is 2047, and adding 32768 gives 34815.
  EXPECT_EQ(value, 4095 - 2048 + 32768);  // the cosine's first row
  LONG values[2] = {};
  ASSERT_EQ(VsaMultiAi(id, 2, values), 0);
  EXPECT_EQ(values[0], 32768);                // the sine's first row: mid-scale
  EXPECT_EQ(values[1], 4094 - 2048 + 32768);  // the cosine's second row
  EXPECT_EQ(VsaSingleAi(id, 1, nullptr), KVSA_ERR_INVALID_PARAMETER);
  EXPECT_EQ(VsaExit(id), 0);
}

// Runs each text test once per WV_LANGID value, set in the environment before the library is
// asked.
class ErrorTexts : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { setenv("WV_LANGID", GetParam(), 1); }
  void TearDown() override { unsetenv("WV_LANGID"); }
  static std::string Text(LONG code) {
    char text[KVSA_ERROR_TEXT + 8];
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(VsaGetErrorString(code, text), 0);
    // The byte at KVSA_ERROR_TEXT must still be '#', so the text and its terminator fit in
    // KVSA_ERROR_TEXT bytes.
    EXPECT_EQ(text[KVSA_ERROR_TEXT], '#');
    return std::string(text);  // CP932, as the literals below
  }
  // 1041 selects the Japanese texts, and the other parameter value selects the English ones.
  bool Japanese() const { return std::strcmp(GetParam(), "1041") == 0; }
};

TEST_P(ErrorTexts, EveryDriverCodeHasItsText) {
  const std::string unknown = Japanese() ? "不明なエラー" : "Unknown error";
  const LONG codes[] = {1,
                        3,
                        7,
                        20000,
                        20001,
                        20002,
                        20100,
                        21020,
                        21140,
                        21300,
                        21469,
                        21580,
                        21760,
                        22045,
                        22490,
                        23005,
                        24010,
                        25121,
                        26020,
                        27002,
                        28031,
                        18100,
                        -1,
                        KVSA_ERR_NOT_SUPPORTED,
                        KVSA_ERR_NO_DEVICE};
  // A known code's text must not contain the unknown-error text, in either language.
  for (LONG code : codes) EXPECT_EQ(Text(code).find(unknown), std::string::npos) << code;
  // A code with no text of its own, such as 99999, gets the unknown-error text together with the
  // code's number.
  EXPECT_NE(Text(99999).find(unknown), std::string::npos);
  EXPECT_NE(Text(99999).find("99999"), std::string::npos);
}

TEST_P(ErrorTexts, FollowTheUsersLanguage) {
  EXPECT_EQ(Text(21140), Japanese() ? "サンプリングクロックが範囲外です。" : "The sampling clock is out of range.");
  EXPECT_EQ(Text(20002),
            Japanese() ? "動作中のため実行できません。" : "The function cannot run now: the board is running.");
  // A null text buffer is refused, even for code 0.
  EXPECT_EQ(VsaGetErrorString(0, nullptr), KVSA_ERR_INVALID_PARAMETER);
}

INSTANTIATE_TEST_SUITE_P(Languages, ErrorTexts, ::testing::Values("1033", "1041"));

}  // namespace

namespace {

// Reads the whole settings store file under the platform root as one string, so tests can search
// it for device list entries.
std::string StoreFileText() {
  std::ifstream in(wv::PlatformRoot() + "/registry.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A program that ends without closing anything still takes its boards out of the device list.
TEST_F(KvsaTest, AProcessThatEndsTakesItsBoardsOutOfTheDeviceList) {
  UseBoards({"VSA Demo Device"});  // nothing up in this process
  // The child opens the board and exits without VsaExit, and the parent checks the device list
  // only after the child has ended.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char name[KVSA_NAME_FIELD], model[KVSA_NAME_FIELD];
    SHORT id = 0;
    const bool opened = VsaQueryDeviceName(0, name, model) == 0 && VsaInit(name, &id) == 0;
    // The entry is in the store file while the child holds the board open, so its absence
    // afterwards shows that it was removed when the process ended.
    const bool listed = StoreFileText().find("DeviceList\\VSA000]") != std::string::npos;
    // The exit code is 0 only when the board was both opened and listed.
    std::exit(opened && listed ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that ended by a signal fails here instead of having its status read as an exit code.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child found, opened and listed the board";
  EXPECT_EQ(StoreFileText().find("DeviceList\\VSA000]"), std::string::npos);
}

}  // namespace
