// The acquisition worker with the meter played on a pseudo-terminal (noise, split and broken
// frames, NUL bytes, silence, unplugging) and with a scripted analog-input board.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/base/systime.h"
#include "platform/serial/testing/pseudo_terminal.h"
#include "platform/testing/wait_until.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/acquisition/testing/meter_frames.h"
#include "recorder/acquisition/thread_func.h"

namespace {

using namespace wv::persp;
using wv::rec_test::MeterFrame;
using wv::rec_test::Scaled;
using wv::testing::PseudoTerminal;
using wv::testing::WaitUntil;

class MeterWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(meter.ok());
    meter.LinkAsComPort(6);
    CWvSerialPortFunc& port = worker.serialPort;
    port.SetDefaults();
    port.SetPortName("COM6");
    ASSERT_EQ(port.OpenPort(0, kOpenErrorReceive), 1);
    samples.assign(800, -1);
    WvPipelineRun run;
    run.channels = 2;
    run.samplingChoice = 1;  // 2 Hz: N = 5
    run.periodMs = 500.0;
    run.spanSec = 60.0;
    run.recordLength = 100;
    run.samples = samples.data();
    port.ResetForMeasurement(run);
  }
  void TearDown() override {
    worker.RequestStop();
    worker.StopThread();
  }
  CWvSerialPortMeasuredFunc& Pipe() { return worker.serialPort; }

  wv::FakeClock clock{0, true};  // the worker's pauses (link check, closing) take no real time
  PseudoTerminal meter;
  CWvThreadFunc worker;
  std::vector<std::int16_t> samples;
};

TEST_F(MeterWorkerTest, MonitorsRecordsAveragesAndStopsThroughNoisyLinks) {
  // The frames wait on the line before the worker starts: the link check uses up the first and
  // the monitor takes the second, so none is left over for the recording. Sent later, both could
  // reach the monitor (the link check's tries take no real time here), the second after the
  // recording began.
  meter.Send("\r\n" + MeterFrame(1, 2) + MeterFrame(1, 2) + "\r\n");
  ASSERT_EQ(worker.StartThread(kJobSerial), 1);
  ASSERT_TRUE(WaitUntil([&] { return Pipe().framesTaken >= 1; }));
  EXPECT_EQ(Pipe().state.load(), 0);
  EXPECT_EQ(Pipe().recorded.load(), 0);  // monitoring stores nothing

  Pipe().BeginRecording(100);
  std::string broken = MeterFrame(0x7FF, 0x7FF);
  broken.erase(9, 1);  // a byte lost on the line: that frame must not be averaged
  std::string stream = std::string("\0\0", 2) + "noise\r\n";
  for (int i = 0; i < 5; ++i) stream += MeterFrame(10 + i, 0x800 + i);
  stream += broken;  // the next frame's ':' falls inside its 32 bytes
  for (int i = 0; i < 5; ++i) stream += MeterFrame(20, 0xFFF);
  stream += "\r\n";
  // Sent as a burst, then again split at awkward places.
  meter.Send(stream.substr(0, 45));
  meter.Send(stream.substr(45, 100));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  meter.Send(stream.substr(145));
  ASSERT_TRUE(WaitUntil([&] { return Pipe().recorded >= 2; }));
  worker.RequestStop();
  worker.StopThread();
  EXPECT_EQ(Pipe().state.load(), 2);
  EXPECT_EQ(worker.serialPort.portHandle, nullptr);  // the worker closed the port
  EXPECT_EQ(Pipe().recorded.load(), 2);
  int sum0 = 0, sum1 = 0;
  for (int i = 0; i < 5; ++i) {
    sum0 += Scaled(10 + i);
    sum1 += Scaled(0x800 + i);
  }
  EXPECT_EQ(samples[0], sum0 / 5);
  EXPECT_EQ(samples[1], sum1 / 5);
  EXPECT_EQ(samples[2], 131);  // reading 20: 131.08
  EXPECT_EQ(samples[3], -6);   // reading FFF is -1: -6.55
  EXPECT_EQ(samples[4], -1);
  EXPECT_EQ(worker.meterLost.load(), 0);
}

TEST_F(MeterWorkerTest, AnUnpluggedMeterStopsTheRunAndKeepsWhatWasRecorded) {
  ASSERT_EQ(worker.StartThread(kJobSerial), 1);
  Pipe().BeginRecording(100);
  std::string stream = MeterFrame(100, 200);  // for the link check, if it is still looking
  for (int i = 0; i < 10; ++i) stream += MeterFrame(100, 200);
  meter.Send(stream);
  ASSERT_TRUE(WaitUntil([&] { return Pipe().recorded >= 2; }));
  meter.Unplug();
  ASSERT_TRUE(WaitUntil([&] { return Pipe().state == 2; }));
  EXPECT_EQ(worker.meterLost.load(), 1);
  EXPECT_EQ(Pipe().stopRequest.load(), 1);
  worker.StopThread();
  EXPECT_EQ(Pipe().recorded.load(), 2);
  EXPECT_EQ(samples[2], 655);  // reading 100: 655.40
  EXPECT_FALSE(worker.HasWorker());
}

TEST_F(MeterWorkerTest, ASilentMeterStopsWithinOneReadTimeOut) {
  ASSERT_EQ(worker.StartThread(kJobSerial), 1);
  // The link check's ten pauses of 100 ms (on the test clock) find nothing; the worker then
  // waits in its reads of the silent line.
  ASSERT_TRUE(WaitUntil([&] { return clock.Nanoseconds() >= 1'000'000'000ull; }));
  COMMTIMEOUTS timeouts{};
  ASSERT_TRUE(GetCommTimeouts(worker.serialPort.portHandle, &timeouts));
  const auto readTimeOut = std::chrono::milliseconds(timeouts.ReadTotalTimeoutConstant);
  ASSERT_EQ(readTimeOut, std::chrono::milliseconds(150));
  const auto start = std::chrono::steady_clock::now();
  worker.RequestStop();
  // The worker ends by itself (state 2) when its read times out, before anyone waits for it.
  ASSERT_TRUE(WaitUntil([&] { return Pipe().state == 2; }));
  const auto stopped = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  RecordProperty("stop_ms", std::to_string(stopped.count()));
  // One read time-out and a wake-up even on a loaded machine; a read that waits for data, or a
  // worker that goes on reading after the request, would not end at all.
  EXPECT_LT(stopped, 10 * readTimeOut);
  EXPECT_EQ(worker.meterLost.load(), 0);  // the time-out ended the read, not a lost line
  EXPECT_EQ(Pipe().framesTaken.load(), 0);
  EXPECT_EQ(worker.serialPort.portHandle, nullptr);
  worker.StopThread();
  EXPECT_FALSE(worker.HasWorker());
}

TEST_F(MeterWorkerTest, StartingAgainWaitsForTheEarlierWorker) {
  ASSERT_EQ(worker.StartThread(kJobSerial), 1);
  ASSERT_TRUE(WaitUntil([&] { return worker.running == 1; }));
  ASSERT_EQ(worker.StartThread(kJobSerial), 1);  // the first is ended and waited for
  ASSERT_TRUE(worker.HasWorker());
  worker.RequestStop();
  worker.StopThread();
  EXPECT_FALSE(worker.HasWorker());
  EXPECT_EQ(worker.StartThread(7), 0);  // no worker for other job kinds
  EXPECT_FALSE(worker.HasWorker());
}

// ---- The board variant ----

struct BoardScript {
  std::atomic<long> status = 0x11;  // converting, with 500 or more frames waiting
  std::atomic<long> next = 0;       // the next frame number
  int width = 3;
};
BoardScript* backlogBoard = nullptr;

LONG Status(SHORT, LONG* status) {
  *status = backlogBoard->status;
  return 0;
}
LONG Count(SHORT, LONG* count) {
  *count = 600;
  return 0;
}
LONG Data(SHORT, LONG* count, LONG* data) {
  for (LONG f = 0; f < *count; ++f) {
    const long n = backlogBoard->next++;
    for (int k = 0; k < backlogBoard->width; ++k)
      data[f * backlogBoard->width + k] = 32768 + static_cast<LONG>(n * 10 + k);
  }
  return 0;
}

TEST(BoardWorker, KeepsFetchingWhileTheBoardReportsABacklog) {
  BoardScript script;
  backlogBoard = &script;
  WvAnalogIoLibrary library = AnalogIo();
  library.GetAiStatus = &Status;
  library.GetAiSamplingCount = &Count;
  library.GetAiSamplingData = &Data;
  SetAnalogIoLibrary(&library);

  CWvThreadFunc worker;
  std::vector<std::int16_t> samples(200, -1);
  WvPipelineRun run;
  run.channels = 2;
  run.frameWidth = 3;
  run.samplingChoice = 3;  // every frame is a value
  run.periodMs = 100.0;
  run.spanSec = 60.0;
  run.recordLength = 50;
  run.samples = samples.data();
  worker.serialPort.ResetForMeasurement(run);
  worker.serialPort.BeginRecording(50);
  ASSERT_EQ(worker.StartThread(kJobBoard), 1);
  // The recording ends by itself at its length; the worker then ends.
  ASSERT_TRUE(WaitUntil([&] { return worker.serialPort.state == 2; }));
  worker.StopThread();
  EXPECT_EQ(worker.serialPort.recorded.load(), 50);
  EXPECT_EQ(worker.serialPort.endCount.load(), 50);
  for (int f = 0; f < 50; ++f) {
    ASSERT_EQ(samples[2 * f], f * 10) << f;
    ASSERT_EQ(samples[2 * f + 1], f * 10 + 1) << f;
  }
  SetAnalogIoLibrary(nullptr);
  backlogBoard = nullptr;
}

}  // namespace
