// The recording engine on a scripted analog I/O library: board detection with the board's
// capabilities, the defaults without a board, the configuration before a start and its errors.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/systime.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/core/tests/core_fixture.h"

namespace {

// What the scripted library answers and what it was asked.
struct Script {
  LONG queryResult = 0;
  LONG initResult = 0;
  SHORT maxChannels = 16;
  LONG maxChannelsResult = 0;
  SHORT bits = 16;
  LONG resolutionResult = 0;
  SHORT range = wv::aio::kRangeBipolar10V;
  LONG failingSetCall = 0;  // the result of VsaSetAiClockType when not 0
  std::vector<std::string> calls;
  std::vector<std::pair<int, int>> sequence;
  float clockUs = 0.0f;
  SHORT rangeAll = -1;
};
Script* script = nullptr;

WvAnalogIoLibrary ScriptedLibrary() {
  WvAnalogIoLibrary io = KvsaLibrary();
  io.QueryDeviceName = [](SHORT, LPSTR name, LPSTR kind) -> LONG {
    script->calls.push_back("query");
    std::strcpy(name, "VSA000");
    std::strcpy(kind, "VSA Demo Device");
    return script->queryResult;
  };
  io.GetDeviceType = [](LPSTR, SHORT* type) -> LONG {
    *type = 1;
    return 0;
  };
  io.Init = [](LPSTR, SHORT* id) -> LONG {
    script->calls.push_back("init");
    *id = 3;
    return script->initResult;
  };
  io.Exit = [](SHORT id) -> LONG {
    script->calls.push_back("exit " + std::to_string(id));
    return 0;
  };
  io.ResetDevice = [](SHORT) -> LONG { return 0; };
  io.GetErrorString = [](LONG code, LPSTR text) -> LONG {
    std::snprintf(text, 256, "error %ld", static_cast<long>(code));
    return 0;
  };
  io.GetAiMaxChannels = [](SHORT, SHORT* n) -> LONG {
    *n = script->maxChannels;
    return script->maxChannelsResult;
  };
  io.GetAiResolution = [](SHORT, SHORT* bits) -> LONG {
    *bits = script->bits;
    return script->resolutionResult;
  };
  io.GetAiRange = [](SHORT, SHORT, SHORT* range) -> LONG {
    *range = script->range;
    return 0;
  };
  io.SetAiInputMethod = [](SHORT, SHORT) -> LONG { return 0; };
  io.SetAiMemoryType = [](SHORT, SHORT) -> LONG { return 0; };
  io.SetAiRangeAll = [](SHORT, SHORT r) -> LONG {
    script->rangeAll = r;
    return 0;
  };
  io.SetAiClockType = [](SHORT, SHORT) -> LONG { return script->failingSetCall; };
  io.SetAiSamplingClock = [](SHORT, float us) -> LONG {
    script->clockUs = us;
    return 0;
  };
  io.SetAiStartTrigger = [](SHORT, SHORT) -> LONG { return 0; };
  io.SetAiStopTrigger = [](SHORT, SHORT) -> LONG { return 0; };
  io.SetAiChannels = [](SHORT, SHORT) -> LONG { return 0; };
  io.SetAiChannelSequence = [](SHORT, SHORT position, SHORT channel) -> LONG {
    script->sequence.emplace_back(position, channel);
    return 0;
  };
  io.SetAiStopTimes = [](SHORT, LONG) -> LONG { return 0; };
  io.SetAiRepeatTimes = [](SHORT, LONG) -> LONG { return 0; };
  return io;
}

class RecordEngine : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    script = &s;
    io = ScriptedLibrary();
    SetAnalogIoLibrary(&io);
    g_pAnalogRange = &engine.analogRange;
  }
  void TearDown() override {
    SetAnalogIoLibrary(nullptr);
    script = nullptr;
    CoreFixture::TearDown();
  }
  Script s;
  WvAnalogIoLibrary io{};
  CWvADRecordFunc engine;
};

TEST_F(RecordEngine, DetectionTakesTheBoardsChannelsResolutionAndRange) {
  struct Case {
    SHORT channels, bits, range;
    int maxChannels, fullScale, rangeCode;
    double span;
  };
  const Case cases[] = {
      {24, 16, wv::aio::kRangeBipolar10V, 16, 65536, wv::rec::kRangePm10V, 20.0},
      {0, 12, wv::aio::kRangeBipolar5V, 1, 4096, wv::rec::kRangePm5V, 10.0},
      {8, 14, wv::aio::kRangeBipolar2_5V, 8, 65536, wv::rec::kRangePm2_5V, 5.0},
      {16, 10, wv::aio::kRangeUnipolar5V, 16, 1024, wv::rec::kRangeP5V, 5.0},
      {16, 0, wv::aio::kRangeUnipolar10V, 16, 1, wv::rec::kRangeP10V, 10.0},
      {16, 16, 77, 16, 65536, wv::rec::kRangePm10V, 20.0},
  };
  for (const Case& c : cases) {
    for (int ch = 0; ch < wv::kChannelCount; ++ch) Live().inputFlags[ch] = 1;
    s.maxChannels = c.channels;
    s.bits = c.bits;
    s.range = c.range;
    EXPECT_EQ(engine.CheckBoard(), 0);
    EXPECT_EQ(engine.boardPresent, 1);
    EXPECT_EQ(engine.boardId, 3);
    EXPECT_STREQ(engine.deviceName, "VSA000");
    EXPECT_STREQ(engine.deviceKind, "VSA Demo Device");
    EXPECT_EQ(engine.maxChannels, c.maxChannels) << c.channels;
    EXPECT_EQ(engine.fullScale, c.fullScale) << c.bits;
    EXPECT_EQ(engine.rangeCode, c.rangeCode) << c.range;
    EXPECT_EQ(engine.spanVolts, c.span);
    // The conditions convert with the board's counts and span.
    EXPECT_DOUBLE_EQ(Live().channels[0].voltsPerCount, c.span / c.fullScale);
    // Channels the board lacks are no longer recorded.
    for (int ch = 0; ch < wv::kChannelCount; ++ch) EXPECT_EQ(Live().inputFlags[ch] == 0, ch >= c.maxChannels) << ch;
  }
}

TEST_F(RecordEngine, WithoutABoardTheDefaultsStayAndRecordingIsRefusedLater) {
  engine.SetBoardDefaults();
  s.queryResult = 10002;
  EXPECT_EQ(engine.CheckBoard(), -1);
  EXPECT_EQ(engine.boardPresent, 0);
  EXPECT_STREQ(engine.deviceName, "ADﾎﾞｰﾄﾞ未実装(使用不可)");
  EXPECT_EQ(engine.boardId, 0);
  EXPECT_EQ(engine.fullScale, 65536);
  EXPECT_EQ(engine.rangeCode, wv::rec::kRangePm10V);
  // A board that is listed but does not open.
  s.queryResult = 0;
  s.initResult = 10004;
  EXPECT_EQ(engine.CheckBoard(), -1);
  EXPECT_STREQ(engine.deviceName, "ADﾎﾞｰﾄﾞ未実装(使用不可)");
  EXPECT_STREQ(engine.deviceKind, "");
  // A failing channel query keeps 16 channels.
  s.initResult = 0;
  s.maxChannels = 4;
  s.maxChannelsResult = 5;
  EXPECT_EQ(engine.CheckBoard(), -1);
  EXPECT_EQ(engine.maxChannels, 16);
}

// Every board a detection opened is closed once, by the library that opened it: a board found
// unusable after it opened too, and an earlier board before a detection opens again.
TEST_F(RecordEngine, EveryOpenedBoardIsClosedOnceThroughTheLibraryThatOpenedIt) {
  const auto closes = [&] {
    return std::count_if(s.calls.begin(), s.calls.end(), [](auto& c) { return c == "exit 3"; });
  };
  s.maxChannelsResult = 5;  // opens, then the channel query fails: no usable board
  EXPECT_EQ(engine.CheckBoard(), -1);
  EXPECT_EQ(closes(), 0);
  s.maxChannelsResult = 0;
  EXPECT_EQ(engine.CheckBoard(), 0);
  EXPECT_EQ(closes(), 1) << "the unusable board was closed before the next opening";
  // The program swaps the library: the board still closes through the one that opened it.
  WvAnalogIoLibrary other = KvsaLibrary();
  other.Exit = [](SHORT) -> LONG { return script->calls.push_back("other exit"), 0; };
  SetAnalogIoLibrary(&other);
  engine.CloseBoard();
  engine.CloseBoard();
  EXPECT_EQ(closes(), 2);
  EXPECT_EQ(std::count(s.calls.begin(), s.calls.end(), "other exit"), 0);
}

TEST_F(RecordEngine, StartUpSetsTheDefaultsAndAllocatesTheSampleMemory) {
  mem->Free();
  MEMORYSTATUSEX plenty{};
  plenty.dwLength = sizeof plenty;
  plenty.ullTotalPhys = plenty.ullAvailPhys = 120ull << 20;
  wv::SetMemoryStatusOverride(&plenty);
  EXPECT_EQ(engine.StartUp(), 1);
  wv::SetMemoryStatusOverride(nullptr);
  EXPECT_EQ(mem->bufferBytes, 70ll << 20);  // what is available less the 50 MB for the system
  EXPECT_EQ(Live().samplingPeriodMs, 1.0);
  EXPECT_EQ(rc->Live().timeAxisIndex, 32);
  EXPECT_EQ(Live().activeChannelCount, 16);
  EXPECT_EQ(displayOrder.count, 16);
  EXPECT_STREQ(engine.deviceName, wv::rec::kNoBoardName);
  EXPECT_EQ(engine.mode, 0);
  EXPECT_EQ(engine.endCount, 0);
}

// Bytes of the sample memory held in memory: its resident pages, counted over the block itself
// (a sanitizer's shadow of the written pages, which stays, is not the recorder's).
std::int64_t HeldBytes(const CWvSampleMemFunc& memory) {
  const std::int64_t page = sysconf(_SC_PAGESIZE);
  std::vector<unsigned char> resident(static_cast<std::size_t>((memory.bufferBytes + page - 1) / page));
  if (mincore(memory.buffer, static_cast<std::size_t>(memory.bufferBytes), resident.data()) != 0) return -1;
  return std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }) * page;
}

bool AllZero(const std::int16_t* values, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i)
    if (values[i] != 0) return false;
  return true;
}

// The full 640 MB block reads as zero after the start-up without being held in memory, and a
// clear before the next recording zeroes what was written behind the part kept, giving its
// pages back. The goal is a recorder under 100 MB resident while idle; 64 MB here leaves room
// for whatever else the test process holds.
TEST_F(RecordEngine, StartUpAndClearsLeaveTheSampleMemoryZeroWithoutHoldingIt) {
  constexpr std::int64_t kHeld = 64ll << 20;
  mem->Free();
  MEMORYSTATUSEX machine{};
  machine.dwLength = sizeof machine;
  machine.ullTotalPhys = machine.ullAvailPhys = 1ull << 30;
  wv::SetMemoryStatusOverride(&machine);
  EXPECT_EQ(engine.StartUp(), 1);
  wv::SetMemoryStatusOverride(nullptr);
  ASSERT_EQ(mem->bufferBytes, wv::kSampleMemMaxBytes);
  EXPECT_LT(HeldBytes(*mem), kHeld) << "start-up";
  const std::int64_t values = mem->bufferValues;
  for (std::int64_t at : {std::int64_t{0}, values / 2, values - 4096})
    EXPECT_TRUE(AllZero(mem->buffer + at, 4096)) << at;

  // A recording wrote 128 MB; the next keeps the first 4,099 bytes (a part page) and clears
  // the rest.
  constexpr std::int64_t kWritten = 128ll << 20, kKept = 4099;
  std::memset(mem->buffer, 0x5A, kWritten);
  EXPECT_GT(HeldBytes(*mem), kWritten - kHeld) << "the recording's pages are held";
  engine.ClearRecordBuffers(kKept);
  EXPECT_LT(HeldBytes(*mem), kHeld) << "cleared pages go back";
  const auto* bytes = reinterpret_cast<const unsigned char*>(mem->buffer);
  EXPECT_EQ(bytes[0], 0x5A);
  EXPECT_EQ(bytes[kKept - 1], 0x5A);
  EXPECT_EQ(bytes[kKept], 0);
  EXPECT_TRUE(AllZero(mem->buffer + kKept / 2 + 1, kWritten / 2 - kKept / 2 - 1));
  EXPECT_TRUE(AllZero(mem->buffer + values - 4096, 4096));
}

TEST_F(RecordEngine, ConfigurationSendsRangeClockAndChannelSequence) {
  ASSERT_EQ(engine.CheckBoard(), 0);
  MakeRecord({0, 2, 5}, 10, 15);
  engine.SetRangeCode(wv::rec::kRangeP5V);
  EXPECT_EQ(engine.ConfigureAi(0), 1);
  EXPECT_EQ(s.rangeAll, wv::aio::kRangeUnipolar5V);
  EXPECT_FLOAT_EQ(s.clockUs, 1000.0f);
  EXPECT_EQ(s.sequence, (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 5}}));
  EXPECT_EQ(engine.framesPerTick, 100);
  struct Period {
    double ms;
    int frames;
  };
  for (const Period p : {Period{0.01, 10000}, Period{200.0, 1}, Period{1.0, 100}}) {
    Live().samplingPeriodMs = p.ms;
    engine.SetStopTimes();
    EXPECT_EQ(engine.framesPerTick, p.frames) << p.ms;
  }
}

TEST_F(RecordEngine, ConfigurationErrorsShowTheCodeAndTheLibrarysText) {
  ASSERT_EQ(engine.CheckBoard(), 0);
  s.failingSetCall = 20005;
  boxes->Expect("code=00020005 (error 20005)", IDOK);
  EXPECT_EQ(engine.ConfigureAi(0), 0);
  s.failingSetCall = 0;
  MakeRecord({0, 1, 2, 3, 4}, 10, 15);
  s.maxChannels = 4;
  boxes->Expect("code=00011760 (error 11760)", IDOK);
  EXPECT_EQ(engine.ConfigureAi(0), 0);
  EXPECT_STREQ(engine.errorText, "code=00011760 (error 11760)");
}

TEST(RecordEngineTexts, RangeChannelAndFieldTexts) {
  const char* ranges[] = {"0～±2.5V", "0～±5V", "0～±10V", "0～+5V", "0～+10V", "0～±10V"};
  for (int code = 0; code < 6; ++code) EXPECT_STREQ(FormatAiRangeText(code), ranges[code]) << code;
  CWvADRecordFunc engine;
  const std::pair<int, const char*> counts[] = {{8, "Max:8CH"}, {16, "Max:16CH"}, {32, "Max:32CH"}, {4, "Max: 4CH"}};
  for (const auto& [n, text] : counts) {
    engine.maxChannels = n;
    EXPECT_STREQ(engine.GetMaxChannelText(), text);
  }
  char field[wv::rec::kDeviceTextField];
  EXPECT_EQ(CopyToTextField("", field), 0);
  EXPECT_STREQ(field, "");
  // 58 ASCII bytes and a double-byte character: the character is not split.
  const std::string text = std::string(58, 'a') + "収";
  EXPECT_EQ(CopyToTextField(text.c_str(), field), 1);
  EXPECT_EQ(std::string(field), std::string(58, 'a'));
}

}  // namespace
