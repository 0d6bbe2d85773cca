/*
 * Tests the serial port emulation against a pseudo-terminal that plays the device. COM names
 * resolve through links under the platform root, or else to the first matching adapter. Reads
 * follow COMMTIMEOUTS. Each fixture test links the terminal as COM7 and opens it before the body
 * runs. The meter threads send bytes while the main thread is blocked in ReadFile, and
 * WaitForQueued covers reads that would not wait themselves.
 */
#include "platform/serial/serial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/base/files.h"
#include "platform/serial/testing/pseudo_terminal.h"
#include "platform/serial/testing/queued_bytes.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using wv::testing::PseudoTerminal;

// Must match the "COM7" names opened below.
constexpr int kPort = 7;
// Time-outs the tests must never reach (and bounds nothing correct comes near), so that they
// hold on a busy machine: the device's bytes and the port's answers come within milliseconds.
constexpr DWORD kLongTimeOutMs = 20'000;
// Half of kLongTimeOutMs, so a read that returns before it did not wait for the 20 s constant.
constexpr auto kNeverThisLate = 10s;

class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(device_.ok());
    // The link must exist before CreateFileA, which finds COM7 through it.
    device_.LinkAsComPort(kPort);
    port_ = CreateFileA("COM7", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(port_, INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    if (port_ != INVALID_HANDLE_VALUE) CloseHandle(port_);
  }
  void SetTimeouts(DWORD interval, DWORD multiplier, DWORD constant) {
    // The fields are the read interval, the read total multiplier and the read total constant, in
    // milliseconds; the write time-outs stay zero.
    COMMTIMEOUTS t{interval, multiplier, constant, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(port_, &t));
  }
  bool WaitForQueued(DWORD count) { return wv::testing::WaitForQueued(port_, count); }
  std::string Read(DWORD count, BOOL* ok = nullptr) {
    // The buffer is sized for count and shrunk to the bytes actually read, so a time-out yields a
    // shorter or empty string.
    std::string bytes(count, '\0');
    DWORD got = 0;
    BOOL result = ReadFile(port_, bytes.data(), count, &got, nullptr);
    if (ok != nullptr) *ok = result;
    bytes.resize(got);
    return bytes;
  }

  PseudoTerminal device_;
  HANDLE port_ = INVALID_HANDLE_VALUE;
};

TEST_F(SerialPortTest, StateRoundTripsAndRejectsWhatTheTerminalCannotDo) {
  DCB dcb{};
  ASSERT_TRUE(GetCommState(port_, &dcb));
  EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
  dcb.BaudRate = CBR_19200;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fNull = 1;
  dcb.fOutX = dcb.fInX = 1;
  ASSERT_TRUE(SetCommState(port_, &dcb));
  DCB back{};
  ASSERT_TRUE(GetCommState(port_, &back));
  EXPECT_EQ(back.BaudRate, 19200u);
  EXPECT_EQ(back.fNull, 1u);
  EXPECT_EQ(back.fInX, 1u);

  // Each case changes one field of the accepted state: 9 or 4 data bits, parity 5, stop bits 3,
  // one and a half stop bits with 8 data bits, or a baud rate of 12345.
  struct Case {
    DWORD baud;
    BYTE size, parity, stop;
  } bad[] = {{CBR_19200, 9, NOPARITY, ONESTOPBIT},   {CBR_19200, 4, NOPARITY, ONESTOPBIT},
             {CBR_19200, 8, 5, ONESTOPBIT},          {CBR_19200, 8, NOPARITY, 3},
             {CBR_19200, 8, NOPARITY, ONE5STOPBITS}, {12345, 8, NOPARITY, ONESTOPBIT}};
  for (const Case& c : bad) {
    DCB d = dcb;
    d.BaudRate = c.baud;
    d.ByteSize = c.size;
    d.Parity = c.parity;
    d.StopBits = c.stop;
    // Cleared so the next check sees only the error of this call.
    SetLastError(0);
    EXPECT_FALSE(SetCommState(port_, &d)) << c.baud << " " << int(c.size) << int(c.parity) << int(c.stop);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  ASSERT_TRUE(GetCommState(port_, &back));
  EXPECT_EQ(back.ByteSize, 8);  // a refused state changes nothing
}

TEST_F(SerialPortTest, TotalTimeOutEndsASilentReadWithoutError) {
  // With only a total constant and no bytes coming, the read ends after 40 ms, succeeds and
  // returns nothing; 35 ms leaves room for timer granularity.
  SetTimeouts(0, 0, 40);
  auto start = Clock::now();
  BOOL ok = FALSE;
  EXPECT_EQ(Read(32, &ok), "");
  EXPECT_TRUE(ok);
  EXPECT_GE(Clock::now() - start, 35ms);
}

TEST_F(SerialPortTest, IntervalTimeOutReturnsWhatCameBeforeTheGap) {
  SetTimeouts(30, 0, 0);  // no total time-out: the first byte may take as long as it likes
  std::thread meter([this] {
    // Sleeping 60 ms, twice the interval, shows the interval timer starts only with the first
    // byte.
    std::this_thread::sleep_for(60ms);
    device_.Send(":0A0");
  });
  BOOL ok = FALSE;
  EXPECT_EQ(Read(32, &ok), ":0A0");
  EXPECT_TRUE(ok);
  meter.join();
}

TEST_F(SerialPortTest, AFrameSplitAcrossWritesIsReadWholeWithinTheInterval) {
  SetTimeouts(kLongTimeOutMs, 0, kLongTimeOutMs);  // the 20 ms gap is well inside both
  std::thread meter([this] {
    // The two sends are 13 and 19 bytes, exactly the 32 asked for, so the read ends on the count
    // and returns both writes as one string.
    device_.Send(":7FF 800 FFF ");
    std::this_thread::sleep_for(20ms);
    device_.Send("001 000 ABC 0G0 7FE");
  });
  EXPECT_EQ(Read(32), ":7FF 800 FFF 001 000 ABC 0G0 7FE");
  meter.join();
}

TEST_F(SerialPortTest, ImmediateAndWaitForAnyModes) {
  // An interval of MAXDWORD with zero totals makes the read return at once with whatever is
  // queued, here nothing.
  SetTimeouts(MAXDWORD, 0, 0);
  EXPECT_EQ(Read(8), "");
  device_.Send("abc");
  // Needed because the immediate read does not wait for the bytes to arrive.
  ASSERT_TRUE(WaitForQueued(3));
  EXPECT_EQ(Read(8), "abc");

  // Wait-for-any: the read returns on the first byte; at the constant only without one.
  SetTimeouts(MAXDWORD, MAXDWORD, kLongTimeOutMs);
  std::thread meter([this] {
    std::this_thread::sleep_for(20ms);
    device_.Send("xy");
  });
  auto start = Clock::now();
  std::string got = Read(8);
  // Only non-empty is checked: a read ending on the first byte may return "x" alone.
  EXPECT_FALSE(got.empty());
  EXPECT_LT(Clock::now() - start, kNeverThisLate);  // returned on the first byte, not at the constant
  meter.join();
}

TEST_F(SerialPortTest, QueueCountsPurgeAndNulStripping) {
  DCB dcb{};
  ASSERT_TRUE(GetCommState(port_, &dcb));
  dcb.BaudRate = CBR_19200;
  dcb.fNull = 1;
  ASSERT_TRUE(SetCommState(port_, &dcb));
  SetTimeouts(20, 0, 20);
  // The explicit length 7 keeps the two NULs, where a plain literal would stop. With fNull set
  // they count in cbInQue but are dropped by the read, so 7 queued bytes read as "12345".
  device_.Send(
      std::string("12\0\0"
                  "345",
                  7));
  ASSERT_TRUE(WaitForQueued(7));
  // Seeded with 99 so the check proves ClearCommError wrote the error mask.
  DWORD errors = 99;
  COMSTAT stat{};
  ASSERT_TRUE(ClearCommError(port_, &errors, &stat));
  EXPECT_EQ(errors, 0u);
  EXPECT_EQ(stat.cbInQue, 7u);
  EXPECT_EQ(Read(7), "12345");

  device_.Send("stale");
  ASSERT_TRUE(WaitForQueued(5));
  // After the purge the 5 stale bytes are gone, so the read times out after 20 ms with nothing.
  ASSERT_TRUE(PurgeComm(port_, PURGE_RXCLEAR | PURGE_TXCLEAR));
  ASSERT_TRUE(ClearCommError(port_, &errors, &stat));
  EXPECT_EQ(stat.cbInQue, 0u);
  EXPECT_EQ(Read(5), "");
}

TEST_F(SerialPortTest, AnUnpluggedDeviceFailsReadsAndStatusInsteadOfTimingOut) {
  SetTimeouts(kLongTimeOutMs, 0, kLongTimeOutMs);
  device_.Send(":12");
  ASSERT_TRUE(WaitForQueued(3));
  // Bytes still queued when the device goes away do not make the following read succeed.
  device_.Unplug();
  BOOL ok = TRUE;
  auto start = Clock::now();
  Read(32, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_LT(Clock::now() - start, kNeverThisLate);  // at once, not after a time-out
  COMSTAT stat{};
  EXPECT_FALSE(ClearCommError(port_, nullptr, &stat));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
}

TEST_F(SerialPortTest, OnlyOneOpenAtATime) {
  // The device-path spelling in lower case names the same port, and it is refused while the
  // fixture's handle is open.
  HANDLE second = CreateFileA("\\\\.\\com7", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(second, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(port_);
  port_ = CreateFileA("COM7", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(port_, INVALID_HANDLE_VALUE);  // free again once closed
}

TEST(SerialPortNames, PortsMapToLinksThenToTheFirstAdapter) {
  namespace fs = std::filesystem;
  PseudoTerminal a;
  PseudoTerminal b;
  ASSERT_TRUE(a.ok() && b.ok());
  // Without a COM3 link the lookup falls through to the adapter patterns.
  fs::remove(fs::path(wv::PlatformRoot()) / "ports" / "COM3");
  // A port without a link finds the first adapter, in number order (ttyUSB2 before ttyUSB10).
  fs::path fakeDev = fs::path(wv::PlatformRoot()) / "fake-dev";
  fs::create_directories(fakeDev);
  // Created in reverse order. Plain text order would put ttyUSB10 first, so getting ttyUSB2 shows
  // numeric order.
  for (const char* n : {"ttyUSB10", "ttyUSB2"}) {
    fs::remove(fakeDev / n);
    fs::create_symlink(std::string(n) == "ttyUSB2" ? a.path() : b.path(), fakeDev / n);
  }
  wv::SetSerialAdapterPatterns({(fakeDev / "ttyUSB*").string(), (fakeDev / "ttyACM*").string()});
  // ttyUSB2 points to a, so the byte sent through a must come out of COM3.
  EXPECT_EQ(wv::SerialDevicePath(3), (fakeDev / "ttyUSB2").string());
  HANDLE port = CreateFileA("COM3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  COMMTIMEOUTS t{0, 0, kLongTimeOutMs, 0, 0};  // the byte comes long before
  SetCommTimeouts(port, &t);
  a.Send("A");
  char c = 0;
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(port, &c, 1, &got, nullptr));
  EXPECT_EQ(c, 'A');
  CloseHandle(port);

  // A link wins over the adapter.
  b.LinkAsComPort(3);
  EXPECT_EQ(wv::SerialDevicePath(3), b.path());

  // Without link or adapter, and for names that are not ports: not found.
  wv::SetSerialAdapterPatterns({(fakeDev / "none*").string()});
  for (const char* name : {"COM9", "COM0", "COM", "COMX", "LPT1", "C:\\x.txt", "COM256"}) {
    // Removed on each pass so an earlier link cannot satisfy COM9. Every name, COM0, COM256 and
    // the non-port names included, must fail with file not found.
    fs::remove(fs::path(wv::PlatformRoot()) / "ports" / "COM9");
    EXPECT_EQ(CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE) << name;
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << name;
  }
  // Sets the pattern list back to empty so later tests do not find the fake adapters.
  wv::SetSerialAdapterPatterns({});
}

}  // namespace
