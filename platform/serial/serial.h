// The Win32 communication-device calls over Linux terminals (termios).
//
// CreateFileA opens "COMn" (also "\\.\COMn", any case, n 1..255) as a serial device: read and
// write access, no sharing (a second open of the same device fails with ERROR_ACCESS_DENIED, in
// this process or another), OPEN_EXISTING. Other names are not devices of this layer and fail
// with ERROR_FILE_NOT_FOUND; files go through CFile (files.h).
//
// Where a COM port is: <platform root>/ports/COMn, a symbolic link to the device
// (ln -s /dev/ttyUSB1 <root>/ports/COM4). A port without a link is the first USB serial adapter
// present (/dev/ttyUSB0.., then /dev/ttyACM0..), so the meter's adapter answers to whichever
// COM port a program asks for until links say otherwise.
//
// ReadFile follows COMMTIMEOUTS as Windows does:
//   all read fields 0                      waits until every byte asked for has come;
//   interval MAXDWORD, both totals 0       returns at once with what is queued (maybe nothing);
//   interval MAXDWORD, multiplier MAXDWORD, constant c (0 < c < MAXDWORD)
//                                          returns as soon as a byte is there, else after c ms;
//   otherwise                              total time-out multiplier x bytes + constant ms (none
//                                          when both are 0), and, once the first byte has come,
//                                          an interval time-out between two bytes (none when 0).
// A time-out is not an error: TRUE with fewer bytes. A device that went away (unplugged, far
// end of a pseudo-terminal closed) fails with ERROR_DEVICE_NOT_CONNECTED.
// With the DCB's fNull set, NUL bytes are dropped from what is read.
#pragma once

#include "platform/base/threads.h"
#include "platform/base/winerror.h"
#include "platform/base/wintypes.h"

#include <string>
#include <vector>

// ---- CreateFile ----
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;
#ifndef MAXDWORD
constexpr DWORD MAXDWORD = 0xFFFFFFFFu;
#endif

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD creation,
                   DWORD flagsAndAttributes, HANDLE templateFile);
// Overlapped reads and writes are not offered (ERROR_INVALID_PARAMETER).
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);

// ---- The device control block ----
constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE MARKPARITY = 3;
constexpr BYTE SPACEPARITY = 4;
constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE ONE5STOPBITS = 1;
constexpr BYTE TWOSTOPBITS = 2;
constexpr DWORD DTR_CONTROL_DISABLE = 0;
constexpr DWORD DTR_CONTROL_ENABLE = 1;
constexpr DWORD DTR_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_DISABLE = 0;
constexpr DWORD RTS_CONTROL_ENABLE = 1;
constexpr DWORD RTS_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_TOGGLE = 3;
constexpr DWORD CBR_110 = 110;
constexpr DWORD CBR_300 = 300;
constexpr DWORD CBR_600 = 600;
constexpr DWORD CBR_1200 = 1200;
constexpr DWORD CBR_2400 = 2400;
constexpr DWORD CBR_4800 = 4800;
constexpr DWORD CBR_9600 = 9600;
constexpr DWORD CBR_14400 = 14400;
constexpr DWORD CBR_19200 = 19200;
constexpr DWORD CBR_38400 = 38400;
constexpr DWORD CBR_56000 = 56000;
constexpr DWORD CBR_57600 = 57600;
constexpr DWORD CBR_115200 = 115200;
constexpr DWORD CBR_128000 = 128000;
constexpr DWORD CBR_256000 = 256000;

struct DCB {
  DWORD DCBlength;
  DWORD BaudRate;
  DWORD fBinary : 1;
  DWORD fParity : 1;
  DWORD fOutxCtsFlow : 1;
  DWORD fOutxDsrFlow : 1;
  DWORD fDtrControl : 2;
  DWORD fDsrSensitivity : 1;
  DWORD fTXContinueOnXoff : 1;
  DWORD fOutX : 1;
  DWORD fInX : 1;
  DWORD fErrorChar : 1;
  DWORD fNull : 1;
  DWORD fRtsControl : 2;
  DWORD fAbortOnError : 1;
  DWORD fDummy2 : 17;
  WORD wReserved;
  WORD XonLim;
  WORD XoffLim;
  BYTE ByteSize;
  BYTE Parity;
  BYTE StopBits;
  char XonChar;
  char XoffChar;
  char ErrorChar;
  char EofChar;
  char EvtChar;
  WORD wReserved1;
};
static_assert(sizeof(DCB) == 28);
using LPDCB = DCB*;

struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout;
  DWORD ReadTotalTimeoutMultiplier;
  DWORD ReadTotalTimeoutConstant;
  DWORD WriteTotalTimeoutMultiplier;
  DWORD WriteTotalTimeoutConstant;
};
using LPCOMMTIMEOUTS = COMMTIMEOUTS*;

struct COMSTAT {
  DWORD fCtsHold : 1;
  DWORD fDsrHold : 1;
  DWORD fRlsdHold : 1;
  DWORD fXoffHold : 1;
  DWORD fXoffSent : 1;
  DWORD fEof : 1;
  DWORD fTxim : 1;
  DWORD fReserved : 25;
  DWORD cbInQue;
  DWORD cbOutQue;
};
using LPCOMSTAT = COMSTAT*;

constexpr DWORD PURGE_TXABORT = 0x0001;
constexpr DWORD PURGE_RXABORT = 0x0002;
constexpr DWORD PURGE_TXCLEAR = 0x0004;
constexpr DWORD PURGE_RXCLEAR = 0x0008;

constexpr DWORD CE_RXOVER = 0x0001;
constexpr DWORD CE_OVERRUN = 0x0002;
constexpr DWORD CE_RXPARITY = 0x0004;
constexpr DWORD CE_FRAME = 0x0008;
constexpr DWORD CE_BREAK = 0x0010;

BOOL GetCommState(HANDLE handle, LPDCB dcb);
// Applies baud rate, byte size (5..8), parity, stop bits and XON/XOFF to the terminal, and DTR
// and RTS where the device has those lines. A rate the terminal cannot take, or an invalid byte
// size, parity or stop-bit kind, fails with ERROR_INVALID_PARAMETER and changes nothing.
BOOL SetCommState(HANDLE handle, LPDCB dcb);
BOOL GetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts);
BOOL SetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts);
// Records the queue sizes (the terminal's own queues are used).
BOOL SetupComm(HANDLE handle, DWORD inQueue, DWORD outQueue);
BOOL PurgeComm(HANDLE handle, DWORD flags);
// The errors since the last call (none are detected on a terminal: 0) and the queue counts.
// Fails with ERROR_DEVICE_NOT_CONNECTED once the device has gone.
BOOL ClearCommError(HANDLE handle, LPDWORD errors, LPCOMSTAT stat);

namespace wv {

// The Linux device a COM port number (1..255) stands for: its link under the platform root,
// else the first USB serial adapter present; "" when there is none.
std::string SerialDevicePath(int portNumber);
// Replaces the patterns searched for a port without a link (tests); empty restores the default
// {"/dev/ttyUSB*", "/dev/ttyACM*"}.
void SetSerialAdapterPatterns(const std::vector<std::string>& patterns);

}  // namespace wv
