// The acquisition worker of a perspiration recording: one thread that reads the meter's serial
// port (job kind 2) or polls the analog-input board (job kind 3) and feeds the live-data
// pipeline of the embedded port object.
#pragma once

#include <atomic>

#include "platform/base/threads.h"
#include "recorder/acquisition/serial_port_func.h"

namespace wv::persp {
inline constexpr int kJobSerial = 2;
inline constexpr int kJobBoard = 3;
inline constexpr UINT kWorkerExitCode = 999;
}  // namespace wv::persp

class CWvThreadFunc {
 public:
  CWvThreadFunc() = default;
  ~CWvThreadFunc();  // ends and waits for a worker still running
  CWvThreadFunc(const CWvThreadFunc&) = delete;
  CWvThreadFunc& operator=(const CWvThreadFunc&) = delete;

  // Starts the worker of the job kind (after waiting for an earlier one): 1, or 0 with the
  // port closed.
  int StartThread(int jobKind);
  // Clears the running flag under the lock, waits for the worker to end and frees it.
  void StopThread();
  // The stop buttons and the stops: the worker ends its loop at its next pass.
  void RequestStop() { serialPort.stopRequest = 1; }
  bool HasWorker() const { return worker_ != nullptr; }
  CCriticalSection& Lock() { return serialPort.lock; }

  static UINT SerialReceiveThreadProc(LPVOID worker);
  static UINT AnalogCollectThreadProc(LPVOID worker);

  std::atomic<int> running = 0;
  // Set by the serial worker when a read failed (the meter was unplugged): it stops the run.
  std::atomic<int> meterLost = 0;
  int frameValues[wv::persp::kChannels] = {};
  CWvSerialPortFunc serialPort;

 private:
  int CreateWorker(int jobKind);
  CWinThread* worker_ = nullptr;
};
