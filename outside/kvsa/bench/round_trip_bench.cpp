// How fast the library talks to the shared kernel host, beside the floor it stands on: a plain
// ping-pong between two processes over the same kind of socket, with a message the size of an
// analog-input request's block, measured in the same run, round for round alternating with
// the library's calls so that both see the same machine.
//   DeviceControlRoundTrip: one device-control request (the analog-input status) to the host
//     and back. Goal: within 1.5 ping-pongs at the median.
//   RecorderTickAfterPause: one recorder tick (status with the count, then the frames) after a
//     10 ms pause, as between two ticks of the recorder, beside a ping-pong after the same
//     pause (both sides asleep). Goal: under 100 us and within 3 paused ping-pongs at the median.
// The time reported is the library's call alone; the counters give the medians in
// microseconds and their ratio to the ping-pong (x_ping_pong). The host is the one of the
// platform root ($WV_PLATFORM_ROOT): give the run a root of its own to have the host to itself.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "driver/kvsa_types.h"
#include "outside/kvsa/kvsa.h"
#include "outside/kvsa/kvsa_standin.h"

namespace {

constexpr std::size_t kMessageBytes = sizeof(AI_PARAM_BLOCK) + 48;
constexpr SHORT kChannels = 4;
constexpr auto kTickPause = std::chrono::milliseconds(10);

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// A second process that sends back every message it reads.
class EchoProcess {
 public:
  EchoProcess() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(pair[0]);
      std::vector<char> buffer(kMessageBytes);
      for (ssize_t got; (got = read(pair[1], buffer.data(), buffer.size())) > 0;)
        if (write(pair[1], buffer.data(), static_cast<size_t>(got)) != got) break;
      _exit(0);
    }
    close(pair[1]);
    fd_ = pair[0];
  }
  ~EchoProcess() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  EchoProcess(const EchoProcess&) = delete;
  EchoProcess& operator=(const EchoProcess&) = delete;

  // One message there and back, in microseconds; negative when the echo failed.
  double PingPong() {
    const auto start = Clock::now();
    if (pid_ <= 0 || write(fd_, message_.data(), message_.size()) != static_cast<ssize_t>(message_.size()) ||
        read(fd_, message_.data(), message_.size()) != static_cast<ssize_t>(message_.size()))
      return -1.0;
    return MicrosecondsSince(start);
  }

 private:
  int fd_ = -1;
  pid_t pid_ = -1;
  std::vector<char> message_ = std::vector<char>(kMessageBytes, 7);
};

// The first board on the real-time clock, through the platform root's host; -1 when it does
// not open.
SHORT OpenFirstBoard() {
  VsaStandInConfigure(nullptr, 0, FALSE);
  char name[KVSA_NAME_FIELD] = {}, model[KVSA_NAME_FIELD] = {};
  SHORT id = -1;
  if (VsaQueryDeviceName(0, name, model) != 0 || VsaInit(name, &id) != 0) return -1;
  return id;
}

bool StartRecording(SHORT id) {
  if (VsaSetAiChannels(id, kChannels) != 0) return false;
  for (SHORT i = 0; i < kChannels; ++i)
    if (VsaSetAiChannelSequence(id, i, i) != 0) return false;
  return VsaSetAiSamplingClock(id, 1000.0f) == 0 && VsaSetAiStopTimes(id, 2147483647) == 0 &&
         VsaResetAiStatus(id) == 0 && VsaResetAiMemory(id) == 0 && VsaStartAi(id) == 0;
}

// What the recorder does at each tick: the status, the count, and the frames stored.
bool Tick(SHORT id, std::vector<LONG>* data, long long* frames) {
  LONG status = 0, count = 0;
  if (VsaGetAiStatus(id, &status) != 0 || VsaGetAiSamplingCount(id, &count) != 0) return false;
  if (count <= 0) return true;
  data->resize(static_cast<size_t>(count) * kChannels);
  LONG fetched = count;
  if (VsaGetAiSamplingData(id, &fetched, data->data()) != 0) return false;
  *frames += fetched;
  return true;
}

void ReportBeside(benchmark::State& state, const char* name, const std::vector<double>& calls,
                  const std::vector<double>& pingPongs) {
  const double call = Median(calls), pingPong = Median(pingPongs);
  state.counters[name] = call;
  state.counters["ping_pong_us"] = pingPong;
  state.counters["x_ping_pong"] = pingPong > 0 ? call / pingPong : 0.0;
}

void DeviceControlRoundTrip(benchmark::State& state) {
  const SHORT id = OpenFirstBoard();
  if (id < 0) return state.SkipWithError("the demo board does not open");
  EchoProcess echo;
  std::vector<double> trips, pingPongs;
  LONG status = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (VsaGetAiStatus(id, &status) != 0) {
      state.SkipWithError("the status request failed");
      break;
    }
    const double trip = MicrosecondsSince(start);
    state.SetIterationTime(trip / 1e6);
    trips.push_back(trip);
    const double pingPong = echo.PingPong();
    if (pingPong < 0) {
      state.SkipWithError("the echo process failed");
      break;
    }
    pingPongs.push_back(pingPong);
  }
  VsaExit(id);
  ReportBeside(state, "round_trip_us", trips, pingPongs);
}
BENCHMARK(DeviceControlRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

void RecorderTickAfterPause(benchmark::State& state) {
  const SHORT id = OpenFirstBoard();
  if (id < 0) return state.SkipWithError("the demo board does not open");
  if (!StartRecording(id)) {
    VsaExit(id);
    return state.SkipWithError("the recording does not start");
  }
  EchoProcess echo;
  std::vector<double> ticks, pingPongs;
  std::vector<LONG> data;
  long long frames = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(kTickPause);
    const auto start = Clock::now();
    if (!Tick(id, &data, &frames)) {
      state.SkipWithError("a tick failed");
      break;
    }
    const double tick = MicrosecondsSince(start);
    state.SetIterationTime(tick / 1e6);
    ticks.push_back(tick);
    std::this_thread::sleep_for(kTickPause);
    const double pingPong = echo.PingPong();
    if (pingPong < 0) {
      state.SkipWithError("the echo process failed");
      break;
    }
    pingPongs.push_back(pingPong);
  }
  VsaStopAi(id);
  VsaExit(id);
  ReportBeside(state, "tick_us", ticks, pingPongs);
  state.counters["worst_tick_us"] = ticks.empty() ? 0.0 : *std::max_element(ticks.begin(), ticks.end());
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(RecorderTickAfterPause)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
