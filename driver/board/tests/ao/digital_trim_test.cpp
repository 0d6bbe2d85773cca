// Digital input and output of the demo board and of an older board with ports, and the
// trims of type 200 through the analog-input trim requests.
#include "driver/board/tests/ao/ao_fixture.h"

namespace ao_test {
namespace {

// A block that addresses one bit. The selector is kOut or kIn, and the value is used only when
// writing.
DIGITAL_PARAM_BLOCK Bit(USHORT selector, USHORT bit, USHORT value = 0) {
  DIGITAL_PARAM_BLOCK block{};
  block.Selector = selector;
  block.BitNumber = bit;
  block.OutputValue = value;
  return block;
}

DIGITAL_PARAM_BLOCK Port(USHORT selector, USHORT port, USHORT value = 0) {
  DIGITAL_PARAM_BLOCK block{};
  block.Selector = selector;
  block.PortNumber = port;
  block.OutputValue = value;
  return block;
}

// Selector 0 writes and selector 1 reads, in both the bit and the byte requests.
constexpr USHORT kOut = 0, kIn = 1;

TEST_F(AoTest, TheDemoBoardReadsBackWhatItsOutputsWrote) {
  OpenDemo();
  ULONG bytes = 0;
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, Bit(kOut, 9, 1), &bytes).Result, 0);
  EXPECT_EQ(bytes, static_cast<ULONG>(VSA_DIGITAL_BLOCK_SIZE));
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, Bit(kIn, 9)).Value, 1u);
  // Bit 9 is bit 1 of port 1 (9 = 8 × 1 + 1), so that port reads 0x02.
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BYTE, Port(kIn, 1)).Value, 0x02u);
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, Bit(kOut, 9, 2)).Result, 0);  // only 1 sets a demo bit
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, Bit(kIn, 9)).Value, 0u);
  // 0x1A5 written to port 7 reads back 0xA5: only the low eight bits are kept.
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BYTE, Port(kOut, 7, 0x1A5)).Result, 0);
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BYTE, Port(kIn, 7)).Value, 0xA5u);
  // Bit 255 is the last accepted bit. The byte request accepts ports below 32, and 32 ports × 8 =
  // 256 bits, so bit 256 and port 32 are refused.
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, Bit(kIn, 255)).Result, 0);

  // Each row is out of range. The codes tell a read from a write, and a bit from a byte.
  const struct {
    ULONG code;
    DIGITAL_PARAM_BLOCK block;
    LONG result;
  } refusals[] = {
      {IOCTL_VSA_DIGITAL_BIT, Bit(kIn, 256), 24000},
      {IOCTL_VSA_DIGITAL_BIT, Bit(kIn, 0xFFFF), 24000},
      {IOCTL_VSA_DIGITAL_BIT, Bit(kOut, 256, 1), 24020},
      {IOCTL_VSA_DIGITAL_BIT, Bit(kOut, 0xFFFF, 1), 24020},
      {IOCTL_VSA_DIGITAL_BYTE, Port(kIn, 32), 24010},
      {IOCTL_VSA_DIGITAL_BYTE, Port(kOut, 32, 1), 24030},
      {IOCTL_VSA_DI_FILTER, Bit(kIn, 0), VSA_ERR_NOT_SUPPORTED},
  };
  for (const auto& row : refusals) EXPECT_EQ(Digital(row.code, row.block).Result, row.result);
}

// A family-B board: one input and one output port at base + 5.
TEST_F(AoTest, AnOlderBoardWritesItsOutputByteAndReadsItsInputPort) {
  OpenBoard(frame_test::LegacyBoard(u"VSA AD-0004A", 0x6B));
  ports.ClearLog();
  // Collects the bytes written to the output port since the last call, then clears the log, so
  // each check sees only the latest request's writes.
  auto written = [&] {
    std::vector<std::uint32_t> bytes;
    for (const auto& access : ports.Log())
      if (access.write && access.port == 0x305) bytes.push_back(access.value);
    ports.ClearLog();
    return bytes;
  };
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BYTE, Port(kOut, 0, 0x05)).Result, 0);
  EXPECT_EQ(written(), std::vector<std::uint32_t>{0x05});
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, Bit(kOut, 3, 1)).Result, 0);
  // The board keeps the last byte written: setting bit 3 gives 0x05 | 0x08 = 0x0D, and clearing it
  // gives 0x05 back.
  EXPECT_EQ(written(), std::vector<std::uint32_t>{0x0D});
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, Bit(kOut, 3, 0)).Result, 0);
  EXPECT_EQ(written(), std::vector<std::uint32_t>{0x05});
  // Here 3 << 1 = 0x06, and 0x05 | 0x06 = 0x07.
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, Bit(kOut, 1, 3)).Result, 0);  // the value is shifted
  EXPECT_EQ(written(), std::vector<std::uint32_t>{0x07});

  ports.SetValue(0x305, 0xFA);
  // Only the low four bits of 0xFA answer, giving 0x0A. Bit 1 of that is 1 and bit 2 is 0; bit 4
  // lies past the four input bits.
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BYTE, Port(kIn, 0)).Value, 0x0Au);  // four input bits
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, Bit(kIn, 1)).Value, 1u);
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, Bit(kIn, 2)).Value, 0u);
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BIT, Bit(kIn, 4)).Result, 24000);
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BYTE, Port(kIn, 1)).Result, 24010);
  EXPECT_EQ(Digital(IOCTL_VSA_DIGITAL_BYTE, Port(kOut, 1, 0)).Result, 24030);
  EXPECT_TRUE(written().empty());  // refused requests touch no port
}

// The range comes from the board's own TrimRange, so the accepted requests use a range the driver
// takes. The log is cleared, so the board's start-up writes are not counted as pulses.
class Lab200Trims : public AoTest {
 protected:
  void SetUp() override {
    AoTest::SetUp();
    OpenBoard(frame_test::LegacyBoard(u"VSA AD-0200A", 0x6C));
    range = Board()->TrimRange;
    ports.ClearLog();
  }
  // The bytes written to the trim port (base + 6); the port then reads ready again (the
  // port space gives back what was written last).
  std::vector<std::uint32_t> Pulses() {
    std::vector<std::uint32_t> bytes;
    for (const auto& access : ports.Log())
      if (access.write && access.port == 0x306) bytes.push_back(access.value);
    ports.SetValue(0x306, 0);
    ports.ClearLog();
    return bytes;
  }
  USHORT range = 0;
};

TEST_F(Lab200Trims, ATrimIsSteppedToItsNewValueAndHeld) {
  using Bytes = std::vector<std::uint32_t>;
  // A held trim starts at 128.
  EXPECT_EQ(Trim(kAiCalibration, 1, range, 1, 0).TrimValue, 128u);
  EXPECT_EQ(Trim(kAiCalibration, 0, range, 1, 130).Result, 0u);
  // Each step of one is one write. Selector 1 steps up with 8 and down with 4; selector 0 steps up
  // with 2 and down with 1. So 128 to 130 is {8, 8}, 127 to 127 writes nothing, and 127 to 255 is
  // 128 writes of 2.
  EXPECT_EQ(Pulses(), (Bytes{8, 8}));
  EXPECT_EQ(Trim(kAiCalibration, 1, range, 1, 0).TrimValue, 130u);
  EXPECT_EQ(Trim(kAiCalibration, 0, range, 1, 128).Result, 0u);
  EXPECT_EQ(Pulses(), (Bytes{4, 4}));
  EXPECT_EQ(Trim(kAiCalibration, 0, range, 0, 127).Result, 0u);
  EXPECT_EQ(Pulses(), (Bytes{1}));
  EXPECT_EQ(Trim(kAiCalibration, 0, range, 0, 127).Result, 0u);
  EXPECT_TRUE(Pulses().empty());
  EXPECT_EQ(Trim(kAiCalibration, 0, range, 0, 255).Result, 0u);
  EXPECT_EQ(Pulses(), Bytes(128, 2));
  EXPECT_EQ(Trim(kAiCalibration, 1, range, 0, 0).TrimValue, 255u);

  // Values above 255, selector 2 and range 255 are refused. The ROM request answers with its own
  // codes.
  EXPECT_EQ(Trim(kAiCalibration, 0, range, 0, 256).Result, static_cast<ULONG>(AI_ERR_TRIM_VALUE));
  EXPECT_EQ(Trim(kAiCalibration, 0, range, 2, 1).Result, static_cast<ULONG>(AI_ERR_TRIM_SELECTOR));
  EXPECT_EQ(Trim(kAiCalibration, 1, 255, 0, 0).Result, static_cast<ULONG>(AI_ERR_TRIM_RANGE));
  EXPECT_EQ(Trim(kAiCalibrationRom, 1, 255, 0, 0).Result, static_cast<ULONG>(AI_ERR_TRIM_ROM_RANGE));
  EXPECT_EQ(Trim(kAiCalibrationRom, 1, range, 2, 0).Result, static_cast<ULONG>(AI_ERR_TRIM_ROM_SELECTOR));
  // Refused requests write no pulse.
  EXPECT_TRUE(Pulses().empty());
}

TEST_F(Lab200Trims, ARecallSetsBothHeldTrimsTo128) {
  ASSERT_EQ(Trim(kAiCalibration, 0, range, 0, 140).Result, 0u);
  ASSERT_EQ(Trim(kAiCalibration, 0, range, 1, 100).Result, 0u);
  // Discards the pulses of the two moves above, so that each recall sees only its own.
  Pulses();
  for (USHORT direction : {0, 1}) {
    // In either direction, the selector and value given make no difference: one 0x20 write sets
    // both held trims to 128.
    AI_PARAM_BLOCK recall = Trim(kAiCalibrationRom, direction, range, 1, 7);
    EXPECT_EQ(recall.Result, 0u);
    EXPECT_EQ(recall.TrimValue, 128u);
    EXPECT_EQ(Pulses(), std::vector<std::uint32_t>{0x20});
  }
  EXPECT_EQ(Trim(kAiCalibration, 1, range, 0, 0).TrimValue, 128u);
  EXPECT_EQ(Trim(kAiCalibration, 1, range, 1, 0).TrimValue, 128u);
}

// A trim register that never becomes ready: the move ends and the request says so (the
// held value stays); the recall sends nothing and answers that the store was not read.
TEST_F(Lab200Trims, ABoardThatStaysBusyAnswersTheFailure) {
  // The busy bit stays set, because Pulses, which would clear it, is not called before the
  // requests.
  ports.SetValue(0x306, 0x20);  // bit 5: busy
  EXPECT_EQ(Trim(kAiCalibration, 0, range, 0, 130).Result, static_cast<ULONG>(AI_ERR_TRIM_WRITE));
  // The failed move leaves the held value at its start of 128.
  EXPECT_EQ(Trim(kAiCalibration, 1, range, 0, 0).TrimValue, 128u);
  EXPECT_EQ(Trim(kAiCalibrationRom, 1, range, 0, 0).Result, static_cast<ULONG>(AI_ERR_TRIM_ROM_READ));
  EXPECT_TRUE(Pulses().empty());
}

TEST_F(AoTest, BoardsWithoutTrimRegistersAnswerTheTrimRequestsAsMissing) {
  OpenDemo();
  // The demo board has no trim registers, so both trim requests answer that the function is not
  // supported.
  EXPECT_EQ(Trim(kAiCalibration, 1, 0, 0, 0).Result, static_cast<ULONG>(VSA_ERR_NOT_SUPPORTED));
  EXPECT_EQ(Trim(kAiCalibrationRom, 1, 0, 0, 0).Result, static_cast<ULONG>(VSA_ERR_NOT_SUPPORTED));
}

}  // namespace
}  // namespace ao_test
