/*
 * Opens and configures the meter's serial port and checks the link. OpenPort builds the DCB
 * through SetupPort and then sets 150 ms read time-outs. CheckConnection opens the port, waits for
 * one frame through the frame assembler, and closes it again. SetDefaults also resets the
 * inherited pipeline with its current run.
 */
#include "recorder/acquisition/serial_port_func.h"

#include <algorithm>
#include <cstring>

#include "platform/base/msgbox.h"
#include "platform/base/systime.h"

namespace {

constexpr const char* kPortNames[kSerialPortCount] = {"COM1", "COM2", "COM3", "COM4", "COM5",
                                                      "COM6", "COM7", "COM8", "COM9", "COM10"};
// Index 2 is "COM3", and index 3 ("COM4") is used for any index outside the table.
constexpr int kDefaultPortIndex = 2;
constexpr int kFallbackPortIndex = 3;
constexpr DWORD kReadTimeoutMs = 150;
constexpr DWORD kQueueBytes = 512;
// With a 100 ms pause after each short queue, ten tries wait about one second.
constexpr int kLinkTries = 10;

}  // namespace

// The port closes whenever a handle or the open flag remains.
CWvSerialPortFunc::~CWvSerialPortFunc() {
  if (openFlag || portHandle) ClosePort();
}

void CWvSerialPortFunc::SetDefaults() {
  if (portHandle) ClosePort();
  settings.portIndex = kDefaultPortIndex;
  // Baud index 8 maps to 19200 in BaudRateByIndex's table.
  baudIndex = 8;
  byteSize = 8;
  stopBitKind = 0;
  dcb = {};
  timeouts = {};
  comStat = {};
  portHandle = nullptr;
  openFlag = 0;
  frames.Clear();
  ResetForMeasurement(run);
}

CString CWvSerialPortFunc::PortNameByIndex(int index) {
  if (index < 0 || index >= kSerialPortCount) {
    // Besides naming "COM4", this also rewrites the stored index.
    settings.portIndex = kFallbackPortIndex;
    return kPortNames[kFallbackPortIndex];
  }
  return kPortNames[index];
}

CString CWvSerialPortFunc::GetPortName() { return PortNameByIndex(settings.portIndex); }

int CWvSerialPortFunc::FindPortIndex(const CString& name) const {
  for (int i = 0; i < kSerialPortCount; ++i) {
    if (std::strcmp(static_cast<LPCSTR>(name), kPortNames[i]) == 0) return i;
  }
  // No match gives 1, which is "COM2".
  return 1;
}

void CWvSerialPortFunc::SetPortName(const CString& name) {
  settings.portIndex = std::clamp(FindPortIndex(name), 0, kSerialPortCount - 1);
}

int CWvSerialPortFunc::OpenPort(int showErrors, int errorKind) {
  openFlag = 0;
  CString name = GetPortName();
  // A share mode of 0 opens the port exclusively, so a port already in use fails here.
  HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    portHandle = nullptr;
    if (showErrors == 1) {
      MessageBeep(MB_OK);
      AfxMessageBox(
          errorKind == kOpenErrorReceive
              ? "<<データ受信エラー>> \n再度実行してみてください。\n又は、機器・接続等をチェックしてください。"
              : "シリアルポートのオープンエラー");
    }
    return 0;
  }
  portHandle = handle;
  // SetupPort has already closed the port on any failure.
  if (SetupPort() != 0) return 0;
  // With a 150 ms interval and a 150 ms constant, a read on a silent line returns within about 150
  // ms.
  timeouts = {kReadTimeoutMs, 0, kReadTimeoutMs, 0, 0};
  SetCommTimeouts(portHandle, &timeouts);
  std::memset(receiveBuffer, 0, sizeof receiveBuffer);
  frames.Clear();
  openFlag = 1;
  return 1;
}

int CWvSerialPortFunc::BuildDcb() {
  if (!portHandle) return 0;
  dcb = {};
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = static_cast<DWORD>(BaudRateByIndex(baudIndex));
  dcb.fBinary = 1;
  // Parity codes 1..4 pass through; any other value means no parity.
  const bool parity = parityKind >= 1 && parityKind <= 4;
  dcb.fParity = parity ? 1 : 0;
  dcb.fErrorChar = parity ? 1 : 0;
  dcb.fOutxCtsFlow = 0;
  dcb.fOutxDsrFlow = 0;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = 0;
  dcb.fTXContinueOnXoff = 0;
  const bool xonXoff = flowKind == static_cast<int>(WvFlowKind::XonXoff);
  dcb.fOutX = xonXoff ? 1 : 0;
  dcb.fInX = xonXoff ? 1 : 0;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fNull = 1;
  dcb.fAbortOnError = 1;
  dcb.XonLim = 512;
  dcb.XoffLim = 512;
  // Data bits are held to 4..8: 3 or fewer gives 4, and more than 8 gives 8.
  dcb.ByteSize = static_cast<BYTE>(byteSize <= 3 ? 4 : std::min(byteSize, 8));
  dcb.Parity = static_cast<BYTE>(parity ? parityKind : 0);
  // Stop-bit kinds 1 and 2 pass through; anything else gives 0.
  dcb.StopBits = static_cast<BYTE>(stopBitKind == 1 || stopBitKind == 2 ? stopBitKind : 0);
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  dcb.ErrorChar = 0;
  dcb.EofChar = 3;
  dcb.EvtChar = 2;
  return 1;
}

int CWvSerialPortFunc::SetupPort() {
  if (BuildDcb() == 0) {
    ClosePort();
    return 1;
  }
  if (!SetupComm(portHandle, kQueueBytes, kQueueBytes)) {
    ClosePort();
    return 2;
  }
  if (!PurgeComm(portHandle, PURGE_TXCLEAR)) {
    ClosePort();
    return 3;
  }
  // The result of SetCommState is checked only after the drain, so queued bytes are discarded
  // either way.
  BOOL stateSet = SetCommState(portHandle, &dcb);
  // Drain what is already queued, without waiting for more.
  DWORD errors = 0;
  if (ClearCommError(portHandle, &errors, &comStat) && comStat.cbInQue > 0) {
    // A MAXDWORD interval with zero totals makes ReadFile return at once with whatever is queued.
    COMMTIMEOUTS immediate{MAXDWORD, 0, 0, 0, 0};
    SetCommTimeouts(portHandle, &immediate);
    DWORD read = 0;
    ReadFile(portHandle, receiveBuffer, std::min<DWORD>(comStat.cbInQue, kReceiveBufferBytes), &read, nullptr);
  }
  if (!stateSet) {
    ClosePort();
    return 4;
  }
  return 0;
}

void CWvSerialPortFunc::ClosePort() {
  if (portHandle) {
    CloseHandle(portHandle);
    // The 100 ms pause comes after every close of an open handle.
    Sleep(100);
  }
  portHandle = nullptr;
  openFlag = 0;
}

int CWvSerialPortFunc::WaitForFrame() {
  std::memset(receiveBuffer, 0, sizeof receiveBuffer);
  frames.Clear();
  for (int attempt = 0; attempt < kLinkTries; ++attempt) {
    DWORD errors = 0;
    if (!ClearCommError(portHandle, &errors, &comStat)) return 0;
    const DWORD queued = comStat.cbInQue;
    if (queued > 0) {
      DWORD read = 0;
      if (!ReadFile(portHandle, receiveBuffer, std::min<DWORD>(queued, kReceiveBufferBytes), &read, nullptr)) return 0;
      frames.Add(receiveBuffer, read);
      // The frame that shows the link works is used up here; the frames after it stay for the worker.
      char frame[kMeterFrameBytes];
      if (frames.Next(frame)) return 1;
    }
    // A short queue waits 100 ms before the next try, while a fuller queue tries again at once.
    if (queued < static_cast<DWORD>(kMeterFrameBytes)) Sleep(100);
  }
  return 0;
}

int CWvSerialPortFunc::CheckConnection() {
  if (OpenPort(1, kOpenErrorPlain) == 0) {
    MessageBeep(MB_OK);
    return 0;
  }
  const int framed = WaitForFrame();
  ClosePort();
  // After a successful open the port is always closed, whether or not a frame came.
  return framed ? 1 : 2;
}
