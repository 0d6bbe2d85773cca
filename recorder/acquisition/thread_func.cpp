#include "recorder/acquisition/thread_func.h"

#include <algorithm>
#include <cstring>

#include "platform/base/systime.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/acquisition/analog_io.h"

using namespace wv::persp;

namespace {
// Windows reserves whole 64 KiB units of stack whatever smaller size is asked for.
constexpr UINT kWorkerStackBytes = 64 * 1024;
constexpr int kBoardValues = kReceiveBufferBytes / static_cast<int>(sizeof(LONG));  // 1024
}  // namespace

CWvThreadFunc::~CWvThreadFunc() {
  RequestStop();
  StopThread();
}

int CWvThreadFunc::StartThread(int jobKind) {
  if (CreateWorker(jobKind) == 0) {
    serialPort.ClosePort();
    return 0;
  }
  worker_->ResumeThread();
  return 1;
}

int CWvThreadFunc::CreateWorker(int jobKind) {
  // A worker that was never waited for is waited for now: never two workers, none leaked.
  if (worker_) StopThread();
  AFX_THREADPROC proc = jobKind == kJobSerial  ? &SerialReceiveThreadProc
                        : jobKind == kJobBoard ? &AnalogCollectThreadProc
                                               : nullptr;
  if (!proc) return 0;
  meterLost = 0;
  CWinThread* thread = AfxBeginThread(proc, this, THREAD_PRIORITY_NORMAL, kWorkerStackBytes, CREATE_SUSPENDED, nullptr);
  if (!thread) return 0;
  thread->m_bAutoDelete = FALSE;
  worker_ = thread;
  return 1;
}

void CWvThreadFunc::StopThread() {
  CWinThread* thread = nullptr;
  {
    CSingleLock hold(&Lock(), TRUE);
    thread = worker_;
    worker_ = nullptr;
    running = 0;
  }
  if (thread) {
    ::WaitForSingleObject(thread->m_hThread, INFINITE);
    DWORD code = 0;
    ::GetExitCodeThread(thread->m_hThread, &code);
    delete thread;
  }
  running = 0;
}

UINT CWvThreadFunc::SerialReceiveThreadProc(LPVOID parameter) {
  auto* self = static_cast<CWvThreadFunc*>(parameter);
  CWvSerialPortFunc& port = self->serialPort;
  {
    CSingleLock hold(&self->Lock(), TRUE);
    self->running = 1;
    std::memset(port.receiveBuffer, 0, sizeof port.receiveBuffer);
    port.firstData = 0;
    std::memset(port.latest, 0, sizeof port.latest);
  }
  port.WaitForFrame();
  char frame[kMeterFrameBytes];
  while (port.stopRequest == 0 && self->running == 1) {
    // Frames already found (the link check may have read ahead) come first.
    while (port.frames.Next(frame)) {
      if (ParseMeterFrame(frame, self->frameValues)) port.ProcessFrame(self->frameValues);
    }
    DWORD got = 0;
    if (!::ReadFile(port.portHandle, port.receiveBuffer, kMeterFrameBytes, &got, nullptr)) {
      // The meter is gone: no retry loop; the run stops and keeps what it recorded.
      self->meterLost = 1;
      port.stopRequest = 1;
      break;
    }
    port.frames.Add(port.receiveBuffer, got);
  }
  port.ClosePort();
  self->running = 0;
  port.state = 2;
  return kWorkerExitCode;
}

UINT CWvThreadFunc::AnalogCollectThreadProc(LPVOID parameter) {
  auto* self = static_cast<CWvThreadFunc*>(parameter);
  CWvSerialPortFunc& port = self->serialPort;
  short id;
  int width;
  {
    CSingleLock hold(&self->Lock(), TRUE);
    self->running = 1;
    port.firstData = 0;
    std::memset(port.latest, 0, sizeof port.latest);
    std::memset(port.receiveBuffer, 0, sizeof port.receiveBuffer);
    id = port.run.boardId;
    width = std::clamp(port.run.frameWidth, 1, 16);
  }
  LONG* data = reinterpret_cast<LONG*>(port.receiveBuffer);
  const LONG maxFrames = kBoardValues / width;
  const int taken = std::min(width, kChannels);
  while (true) {
    ::Sleep(1);
    LONG status = 0;
    AnalogIo().GetAiStatus(id, &status);
    if (port.stopRequest != 0 || self->running != 1) break;
    // The running bit: a backlog of 500 frames or more sets a further bit and must not stall us.
    if ((status & wv::rec::kAiStatusRunning) == 0) continue;
    LONG count = 0;
    if (AnalogIo().GetAiSamplingCount(id, &count) != 0 || count <= 0) continue;
    LONG frames = std::min(count, maxFrames);
    if (AnalogIo().GetAiSamplingData(id, &frames, data) != 0) continue;
    frames = std::clamp<LONG>(frames, 0, maxFrames);
    for (LONG f = 0; f < frames; ++f) {
      for (int k = 0; k < kChannels; ++k) self->frameValues[k] = k < taken ? data[f * width + k] - 32768 : 0;
      port.ProcessFrame(self->frameValues);
    }
  }
  LONG rest = maxFrames;
  AnalogIo().GetAiSamplingData(id, &rest, data);  // what is left is dropped
  self->running = 0;
  port.state = 2;
  return kWorkerExitCode;
}
