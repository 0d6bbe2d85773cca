// One kernel for every program: this test program and the helper programs it starts all use
// the library on the real-time clock, so they share the kernel host of this test's platform
// root, which the first of them starts.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/board/demo_board.h"
#include "driver/kvsa_types.h"
#include "outside/kvsa/kvsa.h"
#include "outside/kvsa/kvsa_standin.h"
#include "platform/base/files.h"
#include "platform/base/registry.h"
#include "platform/testing/child_program.h"
#include "platform/testing/wait_until.h"

namespace {

constexpr SHORT kChannels = 4;
constexpr LONG kNoProcessSlot = 20100;  // the driver's answer to a 17th process

using Program = wv::testing::ChildProgram;
using wv::testing::WaitUntil;
using namespace std::chrono_literals;

Program Client(const char* command) { return Program::Start({KVSA_TEST_CLIENT, command}); }

// What channel c of frame f reads on the demo board, re-centred.
LONG ExpectedCentred(int channel, long frame) { return DemoShapes[channel % 4][frame % DEMO_ROWS] - 2048; }

class SharedKernelTest : public ::testing::Test {
 protected:
  void SetUp() override { VsaStandInConfigure(nullptr, 0, FALSE); }  // real time: the shared host

  static SHORT OpenFirstBoard() {
    char name[KVSA_NAME_FIELD] = {};
    char model[KVSA_NAME_FIELD] = {};
    EXPECT_EQ(VsaQueryDeviceName(0, name, model), 0);
    EXPECT_STREQ(name, "VSA000");
    SHORT id = 0;
    EXPECT_EQ(VsaInit(name, &id), 0);
    return id;
  }

  static void StartRecording(SHORT id) {
    ASSERT_EQ(VsaSetAiChannels(id, kChannels), 0);
    for (SHORT i = 0; i < kChannels; ++i) ASSERT_EQ(VsaSetAiChannelSequence(id, i, i), 0);
    ASSERT_EQ(VsaSetAiSamplingClock(id, 1000.0f), 0);
    ASSERT_EQ(VsaSetAiStopTimes(id, 2147483647), 0);
    ASSERT_EQ(VsaResetAiStatus(id), 0);
    ASSERT_EQ(VsaResetAiMemory(id), 0);
    ASSERT_EQ(VsaStartAi(id), 0);
  }

  // One tick of the recorder: status, count, then the frames stored (re-centred).
  // Returns whether the tick found frames to fetch.
  static bool Tick(SHORT id, std::vector<LONG>* frames) {
    LONG status = 0, count = 0;
    EXPECT_EQ(VsaGetAiStatus(id, &status), 0);
    EXPECT_EQ(status & 1, 1) << "sampling runs";
    EXPECT_EQ(VsaGetAiSamplingCount(id, &count), 0);
    if (count <= 0) return false;
    std::vector<LONG> data(static_cast<size_t>(count) * kChannels);
    LONG fetched = count;
    EXPECT_EQ(VsaGetAiSamplingData(id, &fetched, data.data()), 0);
    EXPECT_EQ(fetched, count);
    for (LONG value : data) frames->push_back(value - 32768);
    return true;
  }

  // Ticks every 10 ms, as the recorder does, until the board has delivered frames beyond
  // those already fetched.
  static bool TickUntilMoreFrames(SHORT id, std::vector<LONG>* frames) {
    const size_t fetched = frames->size();
    return WaitUntil([&] { return Tick(id, frames) && frames->size() > fetched; }, 10ms);
  }

  // The host of this platform root, found by its command line.
  static pid_t HostProcess() {
    const std::string root = "--root" + std::string(1, '\0') + wv::PlatformRoot() + std::string(1, '\0');
    DIR* processes = opendir("/proc");
    pid_t found = -1;
    while (dirent* entry = processes ? readdir(processes) : nullptr) {
      std::ifstream file(std::string("/proc/") + entry->d_name + "/cmdline");
      std::stringstream text;
      text << file.rdbuf();
      const std::string line = text.str();
      if (line.find("vsa-kernel-host") != std::string::npos && line.find(root) != std::string::npos)
        found = static_cast<pid_t>(std::atoi(entry->d_name));
    }
    if (processes) closedir(processes);
    return found;
  }
};

TEST_F(SharedKernelTest, RecordingGoesOnWhileTheCalibrationProgramOpensTheBoardAndExits) {
  SHORT id = OpenFirstBoard();
  StartRecording(id);
  std::vector<LONG> frames;
  ASSERT_TRUE(TickUntilMoreFrames(id, &frames)) << "the recording runs";
  const size_t before = frames.size();

  // The calibration program opens the same board, tells which it is, closes it and ends.
  std::remove((wv::PlatformRoot() + "/kvsacalf-started.txt").c_str());
  Program calibration = Program::Start({KVSACALF_FILE, "VSA000"});
  ASSERT_GT(calibration.pid, 0);
  int status = -1;
  while (waitpid(calibration.pid, &status, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Tick(id, &frames);
  }
  close(calibration.input);
  close(calibration.output);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream log(wv::PlatformRoot() + "/kvsacalf-started.txt");
  std::stringstream noted;
  noted << log.rdbuf();
  EXPECT_NE(noted.str().find("board: VSA000 Demo Device"), std::string::npos) << noted.str();

  const size_t during = frames.size();
  EXPECT_TRUE(TickUntilMoreFrames(id, &frames)) << "recording goes on after the other program ended";
  EXPECT_GT(during, before);
  ASSERT_EQ(frames.size() % kChannels, 0u);
  for (size_t f = 0; f < frames.size() / kChannels; ++f)
    for (int c = 0; c < kChannels; ++c)
      ASSERT_EQ(frames[f * kChannels + c], ExpectedCentred(c, static_cast<long>(f))) << "frame " << f;

  // The board is still listed and opens under the same id.
  char name[KVSA_NAME_FIELD] = {}, model[KVSA_NAME_FIELD] = {};
  ASSERT_EQ(VsaQueryDeviceName(0, name, model), 0);
  EXPECT_STREQ(name, "VSA000");
  SHORT again = 0;
  EXPECT_EQ(VsaInit(name, &again), 0);
  EXPECT_EQ(again, id);
  EXPECT_EQ(VsaStopAi(id), 0);
  EXPECT_EQ(VsaExit(id), 0);
}

// A second program that finds the board as the recorder does at its start (open, reset, read
// what the board offers) and ends leaves a running recording whole: its reset is refused with
// the code whose text says that another process uses the device, instead of rebuilding the
// board under the recording. Once nothing runs, the same detection resets the board.
TEST_F(SharedKernelTest, ASecondProgramDetectingTheBoardAndEndingLeavesARecordingWhole) {
  SHORT id = OpenFirstBoard();
  StartRecording(id);
  std::vector<LONG> frames;
  auto tickFor = [&](int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Tick(id, &frames);
    }
  };
  tickFor(100);

  Program second = Client("detect");
  EXPECT_EQ(second.ReadLine(), "open 0");
  EXPECT_EQ(second.ReadLine(), "reset " + std::to_string(VSA_ERR_NOT_OWNER));
  tickFor(100);
  close(second.input);
  second.input = -1;
  EXPECT_EQ(second.ReadLine(), "exit 0");
  second.Wait();
  EXPECT_TRUE(TickUntilMoreFrames(id, &frames)) << "sampling goes on after the second program ended";
  ASSERT_EQ(frames.size() % kChannels, 0u);
  for (size_t f = 0; f < frames.size() / kChannels; ++f)
    for (int c = 0; c < kChannels; ++c)
      ASSERT_EQ(frames[f * kChannels + c], ExpectedCentred(c, static_cast<long>(f))) << "frame " << f;

  EXPECT_EQ(VsaStopAi(id), 0);
  Program later = Client("detect");
  EXPECT_EQ(later.ReadLine(), "open 0");
  EXPECT_EQ(later.ReadLine(), "reset 0") << "a board that does not run is reset";
  close(later.input);
  later.input = -1;
  EXPECT_EQ(later.ReadLine(), "exit 0");
  later.Wait();
  EXPECT_EQ(VsaExit(id), 0);
}

TEST_F(SharedKernelTest, ASeventeenthProcessIsRefusedAndAKilledOneGivesItsSlotBack) {
  std::vector<Program> holders;
  holders.push_back(Client("acquire"));  // killed mid-acquisition below
  for (int i = 1; i < 16; ++i) holders.push_back(Client("hold"));
  for (Program& holder : holders) ASSERT_EQ(holder.ReadLine(), "open 0");

  Program seventeenth = Client("open-exit");
  EXPECT_EQ(seventeenth.ReadLine(), "open " + std::to_string(kNoProcessSlot));
  seventeenth.Wait();

  kill(holders[0].pid, SIGKILL);
  holders[0].Wait();
  // The host closes the dead program's handles as soon as its connection drops.
  std::string answer;
  WaitUntil(
      [&] {
        Program late = Client("open-exit");
        answer = late.ReadLine();
        late.Wait();
        return answer == "open 0";
      },
      10ms);
  EXPECT_EQ(answer, "open 0");

  for (size_t i = 1; i < holders.size(); ++i) {
    close(holders[i].input);
    holders[i].input = -1;
    EXPECT_EQ(holders[i].ReadLine(), "exit 0");
    holders[i].Wait();
  }
}

TEST_F(SharedKernelTest, CallerMemoryThatCannotBeWrittenAnswersTheBadBufferCode) {
  SHORT id = OpenFirstBoard();
  StartRecording(id);
  // Frames stored first, so that the fetches below have something to write.
  LONG stored = 0;
  ASSERT_TRUE(WaitUntil([&] { return VsaGetAiSamplingCount(id, &stored) == 0 && stored >= 2; }, 5ms));
  const long page = sysconf(_SC_PAGESIZE);
  void* readOnly = mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(readOnly, MAP_FAILED);
  LONG count = 2;
  EXPECT_EQ(VsaGetAiSamplingData(id, &count, static_cast<LONG*>(readOnly)), 21585);
  count = 2;
  EXPECT_EQ(VsaGetAiSamplingData(id, &count, reinterpret_cast<LONG*>(~static_cast<uintptr_t>(0) - 64)), 21585);
  munmap(readOnly, static_cast<size_t>(page));
  // The host lives on, and the samples are still there.
  std::vector<LONG> frames;
  Tick(id, &frames);
  ASSERT_GE(frames.size(), 2u * kChannels);
  for (int c = 0; c < kChannels; ++c) EXPECT_EQ(frames[c], ExpectedCentred(c, 0));
  EXPECT_EQ(VsaExit(id), 0);
}

// A program that starts from an emptied settings store while the host still serves, or still
// lingers after the last program, finds the host's boards: the host lists them in the store
// again for each program that connects. Before, the board was missing until that host had
// ended and a new one had started. The host here starts where an earlier host left its values
// (it was killed), so its boards' values are not new to the store: they count all the same.
TEST_F(SharedKernelTest, AProgramStartingFromAnEmptiedStoreFindsTheBoardsOfTheRunningHost) {
  EXPECT_EQ(VsaExit(OpenFirstBoard()), 0);
  const pid_t earlier = HostProcess();
  ASSERT_GT(earlier, 0);
  ASSERT_EQ(kill(earlier, SIGKILL), 0);
  while (kill(earlier, 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(VsaExit(OpenFirstBoard()), 0);  // a new host starts and lingers
  const pid_t host = HostProcess();
  ASSERT_GT(host, 0);
  ASSERT_NE(host, earlier);
  for (int round = 0; round < 2; ++round) {
    std::filesystem::remove(wv::Registry::Instance().FilePath());
    wv::Registry::Instance().Reload();
    char name[KVSA_NAME_FIELD] = {}, model[KVSA_NAME_FIELD] = {};
    ASSERT_EQ(VsaQueryDeviceName(0, name, model), 0) << "round " << round;
    EXPECT_STREQ(name, "VSA000");
    SHORT id = 0;
    EXPECT_EQ(VsaInit(name, &id), 0);
    EXPECT_EQ(VsaExit(id), 0);
  }
  EXPECT_EQ(HostProcess(), host) << "the same host served";
}

TEST_F(SharedKernelTest, WhenTheHostDiesCallsFailClearlyAndANewHostServesTheNextOpen) {
  SHORT id = OpenFirstBoard();
  StartRecording(id);  // a wait pends in the host
  pid_t host = HostProcess();
  ASSERT_GT(host, 0);
  ASSERT_EQ(kill(host, SIGKILL), 0);
  LONG status = 0;
  LONG result = 0;
  WaitUntil([&] { return (result = VsaGetAiStatus(id, &status)) != 0; }, 5ms);
  EXPECT_EQ(result, KVSA_ERR_DEVICE_IO);
  LONG count = 0;
  EXPECT_EQ(VsaGetAiSamplingCount(id, &count), KVSA_ERR_DEVICE_IO);
  EXPECT_EQ(VsaExit(id), 0);

  SHORT reopened = OpenFirstBoard();
  EXPECT_NE(HostProcess(), host);
  EXPECT_EQ(VsaGetAiStatus(reopened, &status), 0);
  EXPECT_EQ(VsaExit(reopened), 0);
}

// A recorder tick (status, count, the frames) costs two round trips to the host: the count
// comes with the status, the channel count with the frames. Each was one before.
TEST_F(SharedKernelTest, ARecorderTickIsTwoRoundTripsToTheHost) {
  SHORT id = OpenFirstBoard();
  StartRecording(id);
  std::vector<LONG> frames;
  int ticksWithFrames = 0;
  // On a busy machine the board's first frames can come later than the first tick; a tick
  // that finds none asks no frames and so makes one round trip. A tick held up for longer than
  // the library keeps a status's count (2 ms) reads the count afresh: one more.
  for (int tick = 0; tick < 100 && ticksWithFrames < 5; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const unsigned long long before = VsaStandInHostCalls();
    const auto start = std::chrono::steady_clock::now();
    const bool fetched = Tick(id, &frames);
    const unsigned long long trips = fetched ? 2u : 1u;
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(2)) {
      EXPECT_LE(VsaStandInHostCalls() - before, trips + 1) << "tick " << tick;
      continue;
    }
    ticksWithFrames += fetched ? 1 : 0;
    EXPECT_EQ(VsaStandInHostCalls() - before, trips) << "tick " << tick;
  }
  EXPECT_EQ(ticksWithFrames, 5);
  // A count asked for on its own, or too long after the status, is read afresh.
  LONG status = 0, count = 0, later = 0;
  ASSERT_EQ(VsaGetAiStatus(id, &status), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const unsigned long long before = VsaStandInHostCalls();
  ASSERT_EQ(VsaGetAiSamplingCount(id, &count), 0);
  ASSERT_EQ(VsaGetAiSamplingCount(id, &later), 0);
  EXPECT_EQ(VsaStandInHostCalls() - before, 2u);
  EXPECT_GE(later, count);
  EXPECT_EQ(VsaStopAi(id), 0);
  EXPECT_EQ(VsaExit(id), 0);
  ASSERT_EQ(frames.size() % kChannels, 0u);
  for (size_t f = 0; f < frames.size() / kChannels; ++f)
    for (int c = 0; c < kChannels; ++c) ASSERT_EQ(frames[f * kChannels + c], ExpectedCentred(c, static_cast<long>(f)));
}

// Medians of microsecond samples.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double MicrosecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Every device-control round trip to the host, and every recorder tick after a pause (both
// sides asleep, as between two ticks), answers correctly and wakes on the host's reply. The
// caller sleeps in a blocking receive on its call socket until the host's session thread,
// itself asleep in a blocking receive, has answered (kernel_client.cpp, kernel_server.cpp):
// nothing on that path polls or times out, so a round trip costs two wake-ups and a tick two
// round trips. A reply that missed its wake-up and came with a poll or a time-out instead
// (the host's listener polls every 50 ms, a program retries its connection every 1 to 50 ms,
// a cancel waits up to 5 s) makes every call take milliseconds. The bound on the medians,
// 5 ms, is far from what load does: on two cores kept busy by busy loops and other test
// programs, the medians measured 7 to 90 us (round trip) and 30 to 130 us (tick) in the plain
// build, 33 to 60 us and 100 to 320 us under the sanitizers. How fast the round trip is beside
// a plain socket ping-pong is measured by outside_kvsa_round_trip_bench; here the medians are
// only recorded.
TEST_F(SharedKernelTest, RoundTripsAndRecorderTicksWakeOnTheHostsReply) {
  constexpr int kRounds = 2000;
  constexpr int kTicks = 50;
  constexpr auto kTickPause = std::chrono::milliseconds(10);
  constexpr double kLateWakeUpUs = 5000.0;
  SHORT id = OpenFirstBoard();
  std::vector<double> roundTrips;
  for (int i = 0; i < kRounds; ++i) {
    LONG status = -1;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(VsaGetAiStatus(id, &status), 0) << "round trip " << i;
    roundTrips.push_back(MicrosecondsSince(start));
    ASSERT_EQ(status & 1, 0) << "nothing samples yet";
  }

  StartRecording(id);
  std::vector<double> ticks;
  std::vector<LONG> frames;
  int ticksWithFrames = 0;
  for (int tick = 0; tick < kTicks; ++tick) {
    std::this_thread::sleep_for(kTickPause);
    const auto start = std::chrono::steady_clock::now();
    ticksWithFrames += Tick(id, &frames) ? 1 : 0;
    ticks.push_back(MicrosecondsSince(start));
  }
  EXPECT_EQ(VsaStopAi(id), 0);
  EXPECT_EQ(VsaExit(id), 0);
  EXPECT_GT(ticksWithFrames, 0) << "the ticks fetch the frames the board stores";
  ASSERT_EQ(frames.size() % kChannels, 0u);
  for (size_t f = 0; f < frames.size() / kChannels; ++f)
    for (int c = 0; c < kChannels; ++c)
      ASSERT_EQ(frames[f * kChannels + c], ExpectedCentred(c, static_cast<long>(f))) << "frame " << f;

  const double roundTrip = Median(roundTrips), tick = Median(ticks);
  std::printf("device-control round trip median %.1f us; after a %lld ms pause, recorder tick median %.1f us\n",
              roundTrip, static_cast<long long>(kTickPause.count()), tick);
  RecordProperty("round_trip_median_us", std::to_string(roundTrip));
  RecordProperty("tick_median_us", std::to_string(tick));
  EXPECT_LT(roundTrip, kLateWakeUpUs) << "the round trip waits for more than the reply";
  EXPECT_LT(tick, kLateWakeUpUs) << "the tick waits for more than the replies";
}

// The library keeps no thread of its own once its last board is closed: the connection to
// the host, and with it its reader, ends with the last VsaExit.
TEST_F(SharedKernelTest, NoThreadOfTheLibraryOutlivesTheLastExit) {
  auto threads = [] {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
      while (dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
      closedir(tasks);
    }
    return count;
  };
  const int before = threads();
  SHORT id = OpenFirstBoard();
  StartRecording(id);
  // The reader starts with the connection, before the open returns.
  EXPECT_GT(threads(), before) << "the reader of completions runs while a board is open";
  EXPECT_EQ(VsaExit(id), 0);
  EXPECT_EQ(threads(), before);
}
