// The perspiration recording as the job bar drives it: start, record, stop and the timer ticks,
// with the meter on a pseudo-terminal and with a scripted board; what is kept is the meter's
// values averaged by the sampling choice.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/base/files.h"
#include "platform/base/systime.h"
#include "platform/serial/testing/pseudo_terminal.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/acquisition/testing/meter_frames.h"
#include "recorder/acquisition/thread_func.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/tests/core_fixture.h"

namespace {

using wv::rec_test::MeterFrame;
using wv::rec_test::Scaled;
using wv::testing::PseudoTerminal;

class PerspirationRunTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    g_pADRecord = &engine;
    g_pThread = &thread;
    g_pSerialPort = &thread.serialPort;
    thread.serialPort.SetDefaults();  // COM3
    WvRecConditionSet& live = rc->Live();
    for (int j = 0; j < wv::kChannelCount; ++j) live.header.inputFlags[j] = j < 2 ? 1 : 0;
    live.header.activeChannelCount = 2;
    live.vkmSamplingChoice = 1;  // 2 Hz
    live.header.samplingPeriodMs = 500.0;
    live.header.recordLengthSec = 60.0;
  }
  void TearDown() override {
    thread.RequestStop();
    thread.StopThread();
    g_pADRecord = nullptr;
    g_pThread = nullptr;
    g_pSerialPort = nullptr;
    CoreFixture::TearDown();
  }
  // Calls `tick` as the view's timer would, a pause apart, until `done`. The bound only ends the
  // wait for a run that never gets there; a loaded machine takes a fraction of a second.
  template <class Done, class Tick>
  static bool TickUntil(Done done, Tick tick, std::chrono::microseconds pause = std::chrono::milliseconds(1)) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < end) {
      tick();
      std::this_thread::sleep_for(pause);
    }
    return done();
  }
  // The serial run's ticks.
  template <class Done>
  bool TickUntil(Done done) {
    return TickUntil(done, [this] {
      if (engine.mode == wv::rec::kModeMonitor) {
        engine.OnSerialMonitorTick(nullptr);
      } else if (engine.mode == wv::rec::kModeRecording) {
        engine.OnSerialRecordTick(nullptr);
      }
    });
  }

  wv::FakeClock clock{0, true};
  CWvADRecordFunc engine;
  CWvThreadFunc thread;
};

TEST_F(PerspirationRunTest, MeterMonitorRecordStopKeepsTheAveragedValues) {
  PseudoTerminal meter;
  meter.LinkAsComPort(3);
  ASSERT_EQ(engine.StartSerialMonitor(), 1);
  EXPECT_EQ(engine.mode, wv::rec::kModeMonitor);
  meter.Send(MeterFrame(1, 1) + MeterFrame(1, 1));  // the link check may use up the first
  ASSERT_TRUE(TickUntil([&] { return thread.serialPort.HasData() == 1; }));

  engine.BeginSerialRecording();
  EXPECT_EQ(engine.mode, wv::rec::kModeRecording);
  EXPECT_EQ(rc->LiveHeader().samplesPerChannel, 121);  // 60 s at 2 Hz, plus one
  // 25 values of 5 frames each: 12.5 s.
  std::string burst;
  for (int v = 0; v < 25; ++v)
    for (int k = 0; k < 5; ++k) burst += MeterFrame(v * 10 + k, 0xFFF - k);
  meter.Send(burst);
  ASSERT_TRUE(TickUntil([&] { return thread.serialPort.recorded == 25; }));
  thread.RequestStop();  // the bar's stop button
  ASSERT_TRUE(TickUntil([&] { return engine.mode == wv::rec::kModeNone; }));
  EXPECT_FALSE(thread.HasWorker());
  EXPECT_EQ(thread.serialPort.portHandle, nullptr);
  EXPECT_EQ(engine.recordedCount, 25);
  EXPECT_EQ(engine.endCount, 25);  // 2 x 12 + 1
  for (int v = 0; v < 25; ++v) {
    int sum0 = 0, sum1 = 0;
    for (int k = 0; k < 5; ++k) {
      sum0 += Scaled(v * 10 + k);
      sum1 += Scaled(0xFFF - k);
    }
    ASSERT_EQ(mem->buffer[2 * v], sum0 / 5) << v;
    ASSERT_EQ(mem->buffer[2 * v + 1], sum1 / 5) << v;
  }
}

TEST_F(PerspirationRunTest, AnUnpluggedMeterIsReportedAndTheRecordingKept) {
  PseudoTerminal meter;
  meter.LinkAsComPort(3);
  ASSERT_EQ(engine.StartSerialMonitor(), 1);
  engine.BeginSerialRecording();
  rc->Live().header.samplingPeriodMs = 500.0;
  std::string burst = MeterFrame(7, 9);  // for the link check, if it is still looking
  for (int v = 0; v < 22 * 5; ++v) burst += MeterFrame(7, 9);
  meter.Send(burst);
  ASSERT_TRUE(TickUntil([&] { return thread.serialPort.recorded == 22; }));
  boxes->Expect("<<データ受信エラー>> \n再度実行してみてください。\n又は、機器・接続等をチェックしてください。", IDOK);
  meter.Unplug();
  ASSERT_TRUE(TickUntil([&] { return engine.mode == wv::rec::kModeNone; }));
  EXPECT_EQ(engine.recordedCount, 22);
  EXPECT_EQ(engine.endCount, 22);  // 2 x 11 + 1 is more than was recorded: 11 s kept
  EXPECT_EQ(mem->buffer[42], 45);  // reading 7: 7 x 6.55395302 = 45.88
  EXPECT_FALSE(thread.HasWorker());
}

TEST_F(PerspirationRunTest, StopWhileMonitoringEndsTheWorkerAndClosesThePort) {
  PseudoTerminal meter;
  meter.LinkAsComPort(3);
  ASSERT_EQ(engine.StartSerialMonitor(), 1);
  ASSERT_TRUE(thread.HasWorker());
  thread.RequestStop();
  ASSERT_TRUE(TickUntil([&] { return engine.mode == wv::rec::kModeNone; }));
  EXPECT_FALSE(thread.HasWorker());
  EXPECT_EQ(thread.serialPort.portHandle, nullptr);
  EXPECT_EQ(engine.endCount, 0);
  // The port is free again: a second run opens it.
  ASSERT_EQ(engine.StartSerialMonitor(), 1);
  engine.StopSerialMonitor();
}

TEST_F(PerspirationRunTest, AMissingMeterRefusesTheStart) {
  wv::SetSerialAdapterPatterns({"/nonexistent/ttyUSB*"});
  std::filesystem::remove(std::filesystem::path(wv::PlatformRoot()) / "ports" / "COM3");
  boxes->Expect("<<データ受信エラー>> \n再度実行してみてください。\n又は、機器・接続等をチェックしてください。", IDOK);
  EXPECT_EQ(engine.StartSerialMonitor(), 0);
  EXPECT_FALSE(thread.HasWorker());
  wv::SetSerialAdapterPatterns({});
}

// ---- Through the board ----

std::atomic<long> nextFrame = 0;
float lastClockUs = 0;
WvAnalogIoLibrary TenHertzBoard() {
  WvAnalogIoLibrary io = KvsaLibrary();
  io.GetAiMaxChannels = [](SHORT, SHORT* n) -> LONG {
    *n = 16;
    return 0;
  };
  for (auto* set : {&io.SetAiInputMethod, &io.SetAiMemoryType, &io.SetAiRangeAll, &io.SetAiClockType,
                    &io.SetAiStartTrigger, &io.SetAiStopTrigger, &io.SetAiChannels})
    *set = [](SHORT, SHORT) -> LONG { return 0; };
  io.SetAiChannelSequence = [](SHORT, SHORT, SHORT) -> LONG { return 0; };
  io.SetAiStopTimes = [](SHORT, LONG) -> LONG { return 0; };
  io.SetAiRepeatTimes = [](SHORT, LONG) -> LONG { return 0; };
  io.SetAiSamplingClock = [](SHORT, float us) -> LONG {
    lastClockUs = us;
    return 0;
  };
  for (auto* call : {&io.ResetAiStatus, &io.ResetAiMemory, &io.StartAi, &io.StopAi})
    *call = [](SHORT) -> LONG { return 0; };
  io.GetAiStatus = [](SHORT, LONG* s) -> LONG {
    *s = 0x11;
    return 0;
  };
  io.GetAiSamplingCount = [](SHORT, LONG* c) -> LONG {
    *c = 3;
    return 0;
  };
  io.GetAiSamplingData = [](SHORT, LONG* c, LONG* data) -> LONG {
    for (LONG f = 0; f < *c; ++f) {
      const long n = nextFrame++;
      data[2 * f] = 32768 + static_cast<LONG>(n);
      data[2 * f + 1] = 32768 - static_cast<LONG>(n);
    }
    return 0;
  };
  return io;
}

TEST_F(PerspirationRunTest, BoardMonitorRecordStop) {
  static WvAnalogIoLibrary io = TenHertzBoard();
  SetAnalogIoLibrary(&io);
  nextFrame = 0;
  engine.boardPresent = 1;
  rc->Live().vkmSamplingChoice = 2;  // 5 Hz: two board frames a value
  rc->Live().header.samplingPeriodMs = 200.0;
  ASSERT_EQ(engine.StartAdPerspirationMonitor(), 1);
  EXPECT_EQ(lastClockUs, 100000.0f);  // the board samples at 10 Hz whatever the choice
  auto tick = [&] {
    engine.mode == wv::rec::kModeMonitor ? engine.OnAdPerspirationMonitorTick(nullptr)
                                         : engine.OnAdPerspirationRecordTick(nullptr);
  };
  const std::chrono::microseconds pause(200);
  ASSERT_TRUE(TickUntil([&] { return thread.serialPort.HasData() != 0; }, tick, pause));
  engine.BeginAdPerspirationRecording();
  ASSERT_TRUE(TickUntil([&] { return thread.serialPort.recorded >= 60; }, tick, pause));
  thread.RequestStop();
  ASSERT_TRUE(TickUntil([&] { return engine.mode == wv::rec::kModeNone; }, tick, pause));
  EXPECT_FALSE(thread.HasWorker());
  ASSERT_GE(engine.recordedCount, 60);
  EXPECT_EQ(engine.endCount, 5 * (engine.recordedCount / 5) + 1 > engine.recordedCount
                                 ? engine.recordedCount
                                 : 5 * (engine.recordedCount / 5) + 1);
  // Each value is the mean of two consecutive board frames: (n + n+1) / 2 on channel 1.
  for (int v = 1; v < 60; ++v) {
    const int a = mem->buffer[2 * v];
    ASSERT_EQ(mem->buffer[2 * v - 2] + 2, a) << v;  // consecutive pairs of frames
    ASSERT_EQ(mem->buffer[2 * v + 1], -a) << v;
  }
  SetAnalogIoLibrary(nullptr);
}

}  // namespace
