// The perspiration meter's frames and its serial port, with the meter played on a
// pseudo-terminal: decoding, resynchronising after noise and lost bytes, opening, the link check.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/base/msgbox.h"
#include "platform/base/systime.h"
#include "platform/serial/testing/pseudo_terminal.h"
#include "platform/serial/testing/queued_bytes.h"
#include "recorder/acquisition/meter_frame.h"
#include "recorder/acquisition/serial_port_func.h"
#include "recorder/acquisition/testing/meter_frames.h"

namespace {

using wv::testing::PseudoTerminal;

const std::string kFrame = ":7FF 800 FFF 001 000 ABC 0G0 7FE";
const std::vector<int> kFrameValues = {13415, -13422, -6, 6, 0, -8834, 0, 13409};

std::vector<int> Decode(const std::string& frame) {
  int values[kMeterChannels];
  EXPECT_EQ(ParseMeterFrame(frame.c_str(), values), 1);
  return std::vector<int>(values, values + kMeterChannels);
}

TEST(MeterFrame, DecodesTwelveBitReadingsScaled) {
  ASSERT_EQ(kFrame.size(), 32u);
  EXPECT_EQ(Decode(kFrame), kFrameValues);
  EXPECT_EQ(Decode(":a00 000 000 000 000 000 000 000")[0], 0);  // lower case counts 0
  int values[kMeterChannels] = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(ParseMeterFrame("X7FF 800 FFF 001 000 ABC 0G0 7FE", values), 0);
  EXPECT_EQ(std::vector<int>(values, values + 8), std::vector<int>(8, 0));
}

// The tests' count of a reading against counts worked out by hand: the reading as 12-bit two's
// complement times 6.55395302, multiplied out in exact decimals and cut toward zero.
TEST(MeterScaled, KnownReadings) {
  struct Case {
    int reading, count;
  };
  for (const Case& c : {Case{0x000, 0}, Case{0x001, 6},  // 6.55395302
                        Case{0x007, 45},                 // 45.87767114
                        Case{0x014, 131},                // 131.0790604
                        Case{0x064, 655},                // 655.395302
                        Case{0x100, 1677},               // 1677.81197312
                        Case{0x7FE, 13409},              // 13409.38787892
                        Case{0x7FF, 13415},              // 13415.94183194
                        Case{0x800, -13422},             // -2048: -13422.49578496
                        Case{0xABC, -8834},              // -1348: -8834.72867096
                        Case{0xFFF, -6}})                // -1: -6.55395302
    EXPECT_EQ(wv::rec_test::Scaled(c.reading), c.count) << std::hex << c.reading;
}

TEST(MeterFrame, BaudTable) {
  EXPECT_EQ(BaudRateByIndex(0), 300);
  EXPECT_EQ(BaudRateByIndex(8), 19200);
  EXPECT_EQ(BaudRateByIndex(16), 921600);
  EXPECT_EQ(BaudRateByIndex(17), 4800);
  EXPECT_EQ(BaudRateByIndex(-1), 4800);
}

// What the assembler hands out for a byte stream fed in the given pieces.
std::vector<std::string> Frames(const std::vector<std::string>& pieces) {
  MeterFrameAssembler assembler;
  std::vector<std::string> out;
  char frame[kMeterFrameBytes];
  for (const std::string& piece : pieces) {
    assembler.Add(reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
    while (assembler.Next(frame)) out.emplace_back(frame, kMeterFrameBytes);
  }
  return out;
}

TEST(MeterFrame, AssemblerResynchronisesOnTheColon) {
  const std::string a = ":001 002 003 004 005 006 007 008";
  const std::string b = ":100 200 300 400 500 600 700 7FF";
  std::string lost = a;
  lost.erase(10, 1);  // a byte lost inside a burst
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> frames;
  } cases[] = {
      {"back to back", {a + b}, {a, b}},
      {"line ends and noise between", {"\r\n\x7f" + a + "\r\n" + "zz" + b + "\r\n"}, {a, b}},
      {"split across reads", {a.substr(0, 5), a.substr(5, 20), a.substr(25) + b.substr(0, 1), b.substr(1)}, {a, b}},
      {"a lost byte drops only that frame", {lost + b + a}, {b, a}},
      {"a partial frame at the end waits", {a + b.substr(0, 31)}, {a}},
      {"a burst of many", {a + a + a + a + a + b}, {a, a, a, a, a, b}},
  };
  for (const Case& c : cases) EXPECT_EQ(Frames(c.pieces), c.frames) << c.what;
}

class MeterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(meter_.ok());
    meter_.LinkAsComPort(5);
    port_.SetDefaults();
    port_.SetPortName("COM5");
  }
  PseudoTerminal meter_;
  CWvSerialPortFunc port_;
  wv::FakeClock clock_{0, true};  // the port's pauses advance the test clock
};

// Holds the terminal end open in raw mode beside the port, to see what the terminal has taken in
// from the device: the kernel passes the device's bytes on a moment after they were sent.
class TerminalProbe {
 public:
  explicit TerminalProbe(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
    termios raw{};
    if (fd_ >= 0 && ::tcgetattr(fd_, &raw) == 0) {
      ::cfmakeraw(&raw);
      ::tcsetattr(fd_, TCSANOW, &raw);
    }
  }
  ~TerminalProbe() {
    if (fd_ >= 0) ::close(fd_);
  }
  TerminalProbe(const TerminalProbe&) = delete;
  TerminalProbe& operator=(const TerminalProbe&) = delete;
  // Waits until `bytes` wait on the terminal; the bound only ends a wait for bytes that never come.
  bool WaitForQueued(int bytes) const {
    return wv::testing::WaitUntil([&] {
      int queued = 0;
      return fd_ >= 0 && ::ioctl(fd_, FIONREAD, &queued) == 0 && queued >= bytes;
    });
  }

 private:
  int fd_;
};

TEST_F(MeterPortTest, OpensAtTheMetersSettingsAndDrainsWhatWasQueued) {
  const TerminalProbe probe(meter_.path());
  const std::string stale = "stale bytes";
  meter_.Send(stale);
  ASSERT_TRUE(probe.WaitForQueued(static_cast<int>(stale.size())));  // queued before the open
  ASSERT_EQ(port_.OpenPort(1, kOpenErrorReceive), 1);
  EXPECT_EQ(port_.openFlag, 1);
  DCB dcb{};
  ASSERT_TRUE(GetCommState(port_.portHandle, &dcb));
  EXPECT_EQ(dcb.BaudRate, 19200u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, NOPARITY);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
  EXPECT_EQ(dcb.fNull, 1u);
  COMMTIMEOUTS t{};
  ASSERT_TRUE(GetCommTimeouts(port_.portHandle, &t));
  EXPECT_EQ(t.ReadIntervalTimeout, 150u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 150u);
  COMSTAT stat{};
  ASSERT_TRUE(ClearCommError(port_.portHandle, nullptr, &stat));
  EXPECT_EQ(stat.cbInQue, 0u);
  port_.ClosePort();
  EXPECT_EQ(port_.portHandle, nullptr);
  EXPECT_EQ(port_.openFlag, 0);
}

TEST_F(MeterPortTest, NamesAndIndexAreTheStoresValue) {
  EXPECT_EQ(port_.settings.portIndex, 4);
  EXPECT_EQ(port_.FindPortIndex("COM11"), 1);
  EXPECT_EQ(port_.FindPortIndex("com5"), 1);  // exact, case-sensitive
  EXPECT_STREQ(port_.PortNameByIndex(10), "COM4");
  EXPECT_EQ(port_.settings.portIndex, 3);
  port_.settings.portIndex = 9;
  EXPECT_STREQ(port_.GetPortName(), "COM10");
}

TEST_F(MeterPortTest, DcbFromTheSettings) {
  port_.portHandle = reinterpret_cast<HANDLE>(1);  // BuildDcb only needs a handle to exist
  struct Case {
    int byteSize, parity, stop, flow;
    BYTE wantSize, wantParity, wantStop;
    DWORD wantX;
  } cases[] = {{9, 0, 0, 0, 8, 0, 0, 0}, {2, 2, 2, 1, 4, 2, 2, 1}, {7, 5, 3, 0, 7, 0, 0, 0}};
  for (const Case& c : cases) {
    port_.byteSize = c.byteSize;
    port_.parityKind = c.parity;
    port_.stopBitKind = c.stop;
    port_.flowKind = c.flow;
    ASSERT_EQ(port_.BuildDcb(), 1);
    EXPECT_EQ(port_.dcb.ByteSize, c.wantSize);
    EXPECT_EQ(port_.dcb.Parity, c.wantParity);
    EXPECT_EQ(port_.dcb.fParity, c.wantParity ? 1u : 0u);
    EXPECT_EQ(port_.dcb.StopBits, c.wantStop);
    EXPECT_EQ(port_.dcb.fInX, c.wantX);
    EXPECT_EQ(port_.dcb.fOutX, c.wantX);
  }
  port_.portHandle = nullptr;
  EXPECT_EQ(port_.BuildDcb(), 0);
}

TEST_F(MeterPortTest, AMissingPortShowsTheBoxOfItsKind) {
  port_.settings.portIndex = 8;  // COM9: no link
  wv::SetSerialAdapterPatterns({"/nonexistent/ttyUSB*"});
  wv::ScriptedMessageBoxes boxes;
  boxes.Expect("<<データ受信エラー>> \n再度実行してみてください。\n又は、機器・接続等をチェックしてください。", IDOK);
  boxes.Expect("シリアルポートのオープンエラー", IDOK);
  EXPECT_EQ(port_.OpenPort(1, kOpenErrorReceive), 0);
  EXPECT_EQ(port_.CheckConnection(), 0);
  EXPECT_EQ(port_.OpenPort(0, kOpenErrorReceive), 0);  // no box asked for
  EXPECT_EQ(port_.portHandle, nullptr);
  boxes.VerifyAllShown();
  EXPECT_TRUE(boxes.Pending().empty());
  wv::SetSerialAdapterPatterns({});
}

TEST_F(MeterPortTest, LinkCheckFindsAFrameAfterNoiseAndReportsSilence) {
  meter_.Send("\r\n:12");  // noise and half a frame: the check keeps reading
  ASSERT_EQ(port_.OpenPort(0, kOpenErrorReceive), 1);
  meter_.Send(kFrame + "\r\n");
  // The link check's pauses take no real time here: it starts once the frame is on the port.
  // The noise was drained by the open, or (when the terminal passed it on late) comes before the
  // frame; either way the check finds the frame at its first try.
  ASSERT_TRUE(wv::testing::WaitForQueued(port_.portHandle, static_cast<DWORD>(kFrame.size())));
  const std::uint64_t before = clock_.Nanoseconds();
  EXPECT_EQ(port_.WaitForFrame(), 1);
  EXPECT_EQ(clock_.Nanoseconds(), before);  // found without a pause
  port_.ClosePort();
  EXPECT_EQ(port_.CheckConnection(), 2);  // opens, but the meter is silent
}

}  // namespace
