// The perspiration meter's serial port: names, opening and set-up, the link check, closing.
// The port is only read; nothing is ever sent to the meter.
#pragma once

#include "platform/base/cstring.h"
#include "platform/serial/serial.h"
#include "recorder/acquisition/live_pipeline.h"
#include "recorder/acquisition/meter_frame.h"
#include "recorder/core/serial_port_settings.h"

constexpr int kSerialPortCount = 10;  // "COM1" .. "COM10"
constexpr int kReceiveBufferBytes = 4096;

enum class WvParityKind : int { None = 0 };  // 1..4: the system's parity codes
enum class WvFlowKind : int { None = 0, XonXoff = 1 };
// Error kinds of OpenPort's box.
constexpr int kOpenErrorReceive = 1;  // "<<データ受信エラー>> ..."
constexpr int kOpenErrorPlain = 0;    // "シリアルポートのオープンエラー"

// The port layer over the pipeline layer: one object, embedded in the acquisition worker.
class CWvSerialPortFunc : public CWvSerialPortMeasuredFunc {
 public:
  CWvSerialPortFunc() = default;
  ~CWvSerialPortFunc();
  CWvSerialPortFunc(const CWvSerialPortFunc&) = delete;
  CWvSerialPortFunc& operator=(const CWvSerialPortFunc&) = delete;

  // COM3, 19200 baud, 8 data bits, 1 stop bit, records cleared, port closed, pipeline reset.
  void SetDefaults();

  // The table's name; an index outside 0..9 gives "COM4" and sets the port index to 3.
  CString PortNameByIndex(int index);
  CString GetPortName();
  // The index whose name is exactly `name`; 1 when none is.
  int FindPortIndex(const CString& name) const;
  void SetPortName(const CString& name);

  // Opens and sets up the port with 150 ms read time-outs: 1, or 0 (box when showErrors is 1).
  int OpenPort(int showErrors, int errorKind);
  // 0, or the failing step 1..4 (the port then closed).
  int SetupPort();
  // The DCB from the settings: 1, 0 without a handle.
  int BuildDcb();
  // CloseHandle when open, then a 100 ms pause; handle null, open flag 0.
  void ClosePort();
  // The link check: 1 when a frame came within 10 tries, else 0.
  int WaitForFrame();
  // Opens, checks, closes: 0 not opened, 1 a frame came, 2 opened but no frame.
  int CheckConnection();

  HANDLE portHandle = nullptr;
  // The port index lives in the settings the store reads and writes ("SerialPortNo"): one value.
  WvSerialPortSettings settings;
  int baudIndex = 8;
  int byteSize = 8;
  int parityKind = 0;
  int stopBitKind = 0;
  int flowKind = 0;
  DCB dcb{};
  COMSTAT comStat{};
  COMMTIMEOUTS timeouts{};
  unsigned char receiveBuffer[kReceiveBufferBytes]{};
  int openFlag = 0;
  // Frames found in what was read (resynchronising on ':').
  MeterFrameAssembler frames;
};
