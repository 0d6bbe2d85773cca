// Benchmarks of analog input through the kernel stand-in: the round trip of a small
// device-control request, and the sampling-data request moving samples from the demo
// board's ring to the caller.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "driver/frame/drv_frame.h"
#include "platform/kernel/kernel_host.h"
#include "platform/kernel/pnp_harness.h"
#include "platform/kernel/user_io.h"

namespace {

// The same process id goes into the handle's creation and into the open and close blocks, so every
// request below comes from one caller.
constexpr ULONG kPid = 77;

// The constructor starts a device through the harness with the default configuration, opens the
// first listed interface and sends the open request. The destructor sends the close request and
// then closes the handle.
struct OpenDemo {
  OpenDemo() {
    // The harness is a member, so it is destroyed only after the destructor body has run, and the
    // device still exists while the close request is sent.
    pnp = std::make_unique<ks::PnpHarness>(DriverEntry, std::u16string(VSA_SETUP_CLASS_TEXT));
    pnp->AddAndStart(ks::DefaultConfiguration());
    // at(0) throws std::out_of_range when no interface is listed.
    handle = KsCreateFile(KsListDeviceInterfaces(VSA_INTERFACE_CLASS).at(0), kPid);
    DEVICE_PARAM_BLOCK open{};
    open.ProcessId = kPid;
    ULONG bytes = 0;
    // The answer and the byte count are not checked, so a failed open shows up only in later
    // requests.
    KsDeviceIoControl(handle, IOCTL_VSA_OPEN, &open, sizeof open, &open, sizeof open, &bytes, nullptr);
  }
  ~OpenDemo() {
    DEVICE_PARAM_BLOCK close{};
    close.ProcessId = kPid;
    ULONG bytes = 0;
    KsDeviceIoControl(handle, IOCTL_VSA_CLOSE, &close, sizeof close, &close, sizeof close, &bytes, nullptr);
    KsCloseHandle(handle);
  }
  // The block is both the input and the output buffer; the result is whatever the driver leaves in
  // Result.
  ULONG Ai(ULONG code, AI_PARAM_BLOCK& block) {
    ULONG bytes = 0;
    KsDeviceIoControl(handle, code, &block, sizeof block, &block, sizeof block, &bytes, nullptr);
    return block.Result;
  }
  std::unique_ptr<ks::PnpHarness> pnp;
  KS_HANDLE handle = nullptr;
};

void BM_AiStatusRoundTrip(benchmark::State& state) {
  OpenDemo demo;
  AI_PARAM_BLOCK block{};
  for (auto _ : state) {
    // Result is refilled with all ones before each call, so every round trip sends the same block
    // instead of the previous answer.
    block.Result = 0xFFFFFFFF;
    demo.Ai(0x2221E4, block);
    benchmark::DoNotOptimize(block.Status);
  }
}
BENCHMARK(BM_AiStatusRoundTrip);

// The recorder's fastest rate: 100 kHz on 4 channels, fetched every 10 ms tick.
void BM_AiSamplingDataThroughput(benchmark::State& state) {
  OpenDemo demo;
  AI_PARAM_BLOCK block{};
  block.Channels = 4;
  demo.Ai(0x222194, block);
  // A fresh zeroed block for each setup request keeps one request's fields out of the next.
  block = AI_PARAM_BLOCK{};
  // With the 10 ms tick below, 10 ms / 10 us gives the 1000 scans fetched per iteration.
  block.SamplingClock = 10;
  demo.Ai(0x2221AC, block);
  block = AI_PARAM_BLOCK{};
  // This is the largest signed 32-bit value; 500 iterations of 4000 samples (2,000,000) stay far
  // below it.
  block.StopTimes = 2147483647u;
  demo.Ai(0x2221BC, block);
  block = AI_PARAM_BLOCK{};
  demo.Ai(0x2221D0, block);
  KS_OVERLAPPED wait{};
  AI_PARAM_BLOCK waitBlock{};
  // This request stays pending through the loop; wait and waitBlock live until
  // KsGetOverlappedResult collects it at the end.
  KsDeviceIoControl(demo.handle, 0x222404, &waitBlock, sizeof waitBlock, &waitBlock, sizeof waitBlock, nullptr, &wait);

  std::vector<ULONG> buffer(1000 * 4);
  size_t samples = 0;
  for (auto _ : state) {
    // Advancing the clock is paused out of the timing, so only the data request is measured.
    state.PauseTiming();
    ks::AdvanceClockMs(10);  // one tick: 1000 scans of 4 channels
    state.ResumeTiming();
    AI_PARAM_BLOCK data{};
    data.SamplingTimes = 1000;
    data.DataBuffer = buffer.data();
    demo.Ai(0x2221F4, data);
    // The count is taken from the SamplingTimes the driver leaves in the block, so a short answer
    // counts only what came back.
    samples += (size_t)data.SamplingTimes * 4;
    benchmark::DoNotOptimize(buffer.data());
  }
  // kIsRate divides the total by the measured time, which leaves out the paused clock steps.
  state.counters["samples/s"] = benchmark::Counter((double)samples, benchmark::Counter::kIsRate);
  AI_PARAM_BLOCK stop{};
  // The stop request goes first, then the pending request is collected without waiting (FALSE);
  // neither answer is checked.
  demo.Ai(0x2221E0, stop);
  ULONG bytes = 0;
  KsGetOverlappedResult(demo.handle, &wait, &bytes, FALSE);
}
// A fixed 500 iterations means 500 x 10 ms = 5 s of simulated clock on every run.
BENCHMARK(BM_AiSamplingDataThroughput)->Iterations(500);

}  // namespace
