// Register sequences of the older board families against a recording port space.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driver/board/legacy_regs.h"
#include "driver/board/tests/port_recorder.h"

namespace {

// Every expected step below is an offset from this base, so offset 6 stands for port 0x306; each
// recorder is built with the same base.
constexpr USHORT kBase = 0x300;

// Builders for expected steps: W marks a write and R a read, followed by the offset, the width in
// bytes and the value written or answered. A read's value must match what prepare queued for that
// offset.
PortStep W1(std::uint32_t offset, std::uint32_t value) { return {'W', offset, 1, value}; }
PortStep W2(std::uint32_t offset, std::uint32_t value) { return {'W', offset, 2, value}; }
PortStep R1(std::uint32_t offset, std::uint32_t value) { return {'R', offset, 1, value}; }
PortStep R2(std::uint32_t offset, std::uint32_t value) { return {'R', offset, 2, value}; }

// One table row. The name labels failures through SCOPED_TRACE, and expected is the complete
// ordered list of port accesses, so an extra, missing or reordered access fails the row.
struct RegCase {
  std::string name;
  std::function<void(PortRecorder&)> prepare;  // queues the answers of the reads
  std::function<void()> operation;
  std::vector<PortStep> expected;
};

// Prepare step for rows whose operation only writes; their expected lists hold no R step.
void NoReads(PortRecorder&) {}

// Fills only the six fields the rows vary; the rest stay zero from the value-initialised struct.
// That is why the family B and type 1000 rows set InputMethod and IntMask afterwards.
AI_SAMPLING_SETUP Setup(USHORT channels, UCHAR start, UCHAR stop, USHORT clock, UCHAR memory, UCHAR repeat) {
  AI_SAMPLING_SETUP s{};
  s.Channels = channels;
  s.StartCode = start;
  s.StopCode = stop;
  s.ClockType = clock;
  s.MemoryType = memory;
  s.Repeat = repeat;
  return s;
}

// Builds the rows anew on each call. A clock in microseconds becomes a tick count minus one: 40
// ticks per microsecond on family A (10 us gives 399 = 0x18F, sent as 0x8F then 0x01), 4 on family
// B (10.5 us gives 41) and 10 on type 1000 (10 us gives 99). On family B, 1 s gives 3,999,999 =
// 0x3D08FF, split into the words 0x08FF and 0x3D. Stop and repeat counts are also sent minus one,
// low byte first, so 1000 becomes 999 = 0x03E7.
std::vector<RegCase> Cases() {
  return {
      {"stop count 1 on family A writes 0 as three bytes",
       NoReads,
       [] { BrdWriteAiStopCount(0, kBase, 1); },
       {W1(6, 11), W1(7, 0), W1(7, 0), W1(7, 0)}},
      {"stop count 1000 on type 1000 writes 999 as two bytes",
       NoReads,
       [] { BrdWriteAiStopCount(1000, kBase, 1000); },
       {W1(6, 3), W1(7, 0xE7), W1(7, 0x03)}},
      {"repeat 1 writes 0", NoReads, [] { BrdWriteAiRepeat(2, kBase, 1); }, {W1(6, 14), W1(7, 0), W1(7, 0), W1(7, 0)}},
      {"sampling clock 10 us on family A is 399",
       NoReads,
       [] { BrdWriteAiSamplingClock(0, kBase, 10); },
       {W1(6, 4), W1(7, 0x8F), W1(7, 0x01), W1(7, 0), W1(7, 0)}},
      {"sampling clock 10 us on family B is 39",
       NoReads,
       [] { BrdWriteAiSamplingClock(4, kBase, 10); },
       {W1(8, 3), W2(12, 39), W2(14, 0)}},
      {"sampling clock 10 us on type 1000 is 99",
       NoReads,
       [] { BrdWriteAiSamplingClock(1000, kBase, 10); },
       {W1(6, 2), W1(7, 99), W1(7, 0), W1(7, 0)}},
      {"sampling clock 10.5 us on family A is 419",
       NoReads,
       [] { BrdWriteAiSamplingClockEx(16, kBase, 10, 500); },
       {W1(6, 4), W1(7, 0xA3), W1(7, 0x01), W1(7, 0), W1(7, 0)}},
      {"sampling clock 10.5 us on family B is 41",
       NoReads,
       [] { BrdWriteAiSamplingClockEx(7, kBase, 10, 500); },
       {W1(8, 3), W2(12, 41), W2(14, 0)}},
      {"sampling clock 1 s on family B splits the words",
       NoReads,
       [] { BrdWriteAiSamplingClock(5, kBase, 1000000); },
       {W1(8, 3), W2(12, 0x08FF), W2(14, 0x3D)}},
      {"scan clock 10 us on family A is 399",
       NoReads,
       [] { BrdWriteAiScanClock(0, kBase, 10); },
       {W1(6, 3), W1(7, 0x8F), W1(7, 0x01)}},
      {"scan clock 10 us 50 ns adds two ticks",
       NoReads,
       [] { BrdWriteAiScanClockEx(0, kBase, 10, 50); },
       {W1(6, 3), W1(7, 0x91), W1(7, 0x01)}},
      {"interrupt mask 0 on family A is inverted",
       NoReads,
       [] { BrdWriteIntMask(0, kBase, 0); },
       {W1(6, 26), W1(7, 0xFF), W1(7, 0xFF)}},
      {"interrupt mask 0 on type 4",
       NoReads,
       [] { BrdWriteIntMask(4, kBase, 0); },
       {W1(8, 4), W1(12, 0xFF), W1(13, 0xFF)}},
      {"interrupt mask 0xC08A on type 7 maps bit 0x8 to 0x8",
       NoReads,
       [] { BrdWriteIntMask(7, kBase, 0xC08A); },
       {W1(8, 4), W1(12, 0xD5), W1(13, 0xF3)}},
      {"interrupt mask on type 500",
       NoReads,
       [] { BrdWriteIntMask(500, kBase, 0x20000 | 0x80000 | 0x4000); },
       {W1(8, 7), W2(12, 0xFBF9)}},
      {"interrupt mask on type 503 maps 0x40000 and 0x80000",
       NoReads,
       [] { BrdWriteIntMask(503, kBase, 0x40000 | 0x80000); },
       {W1(8, 7), W2(12, 0xFFF3)}},
      {"interrupt clear on family A",
       NoReads,
       [] { BrdWriteIntClear(0, kBase, 0xFFFF); },
       {W1(6, 28), W1(7, 0xFF), W1(7, 0xFF)}},
      {"interrupt clear on type 6",
       NoReads,
       [] { BrdWriteIntClear(6, kBase, 0x8 | 0x80 | 0x4000); },
       {W1(6, 0x24), W1(7, 0x04)}},
      {"interrupt clear on type 4 uses base+7 only",
       NoReads,
       [] { BrdWriteIntClear(4, kBase, 0x8000 | 0x2000); },
       {W1(7, 0x28)}},
      {"interrupt clear on type 501 writes 0 to base+6",
       NoReads,
       [] { BrdWriteIntClear(501, kBase, 0x1000); },
       {W1(6, 0), W1(7, 0x10)}},
      {"interrupt clear on type 503",
       NoReads,
       [] { BrdWriteIntClear(503, kBase, 0x100000 | 0x4000); },
       {W1(6, 0x10), W1(7, 0x04)}},
      {"interrupt status of family A",
       [](PortRecorder& p) {
         // The answers come back low byte first, so 0x34 and then 0x12 assemble to 0x1234.
         p.Queue(7, {0x34, 0x12});
       },
       [] { EXPECT_EQ(BrdReadIntStatus(0, kBase), 0x1234u); },
       {W1(6, 27), R1(7, 0x34), R1(7, 0x12)}},
      {"interrupt status of type 7",
       [](PortRecorder& p) {
         // The raw bytes 0x2A and 0x0C are translated into the driver's own bit layout, so the
         // expected result is not 0x0C2A but the five bits listed in the operation.
         p.Queue(6, {0x2A});
         p.Queue(7, {0x0C});
       },
       [] { EXPECT_EQ(BrdReadIntStatus(7, kBase), 0x2u | 0x8u | 0x80u | 0x4000u | 0x8000u); },
       {R1(6, 0x2A), R1(7, 0x0C)}},
      {"interrupt status of type 503",
       [](PortRecorder& p) {
         // Only the byte at offset 6 carries bits here; 0x2E becomes four bits in the
         // 0x20000-and-above range.
         p.Queue(6, {0x2E});
         p.Queue(7, {0});
       },
       [] { EXPECT_EQ(BrdReadIntStatus(503, kBase), 0x20000u | 0x40000u | 0x80000u | 0x200000u); },
       {R1(6, 0x2E), R1(7, 0)}},
      {"interrupt status of type 1000",
       [](PortRecorder& p) { p.Queue(2, {0x1A}); },
       [] { EXPECT_EQ(BrdReadIntStatus(1000, kBase), 0x2u | 0x8u | 0x80u); },
       {R1(2, 0x1A)}},
      {"write pointer of family A arrives low byte first",
       [](PortRecorder& p) {
         // Three bytes make a 24-bit pointer, least significant first: 0x01, 0x02 and 0x03 give
         // 0x030201.
         p.Queue(7, {0x01, 0x02, 0x03});
       },
       [] { EXPECT_EQ(BrdReadAiWritePointer(0, kBase), 0x030201u); },
       {W1(6, 18), R1(7, 1), R1(7, 2), R1(7, 3)}},
      {"read pointer write",
       NoReads,
       [] { BrdWriteAiReadPointer(8, kBase, 0xABCDEF); },
       {W1(6, 19), W1(7, 0xEF), W1(7, 0xCD), W1(7, 0xAB)}},
      {"set-up of family A, one channel, start 3, stop 4, memory 1, no repeat",
       NoReads,
       [] {
         // Family A sends its set-up as command 0 followed by two data bytes. The next row, with
         // four channels, clock type 1 and repeat set, changes both bytes to 0xA2 and 0x10.
         auto s = Setup(1, 3, 4, 0, 1, 0);
         BrdWriteAiSetup(0, kBase, &s);
       },
       {W1(6, 0), W1(7, 0x09), W1(7, 0x13)}},
      {"set-up of family A, four channels, external clock, repeat",
       NoReads,
       [] {
         auto s = Setup(4, 1, 0, 1, 0, 1);
         BrdWriteAiSetup(2, kBase, &s);
       },
       {W1(6, 0), W1(7, 0xA2), W1(7, 0x10)}},
      {"set-up of family B",
       NoReads,
       [] {
         auto s = Setup(4, 0, 1, 1, 0, 1);
         // Setup leaves InputMethod zero, so it is set here. Family B writes the whole set-up as
         // the single byte 0x0F at offset 12, after command 1 at offset 8.
         s.InputMethod = 1;
         BrdWriteAiSetup(5, kBase, &s);
       },
       {W1(8, 1), W1(12, 0x0F)}},
      {"set-up of type 1000",
       NoReads,
       [] {
         auto s = Setup(2, 0, 1, 0, 0, 1);
         // Type 1000 carries the interrupt mask in its set-up, so IntMask is set here; both data
         // bytes come out as 0x05.
         s.IntMask = 0x2;
         BrdWriteAiSetup(1000, kBase, &s);
       },
       {W1(6, 1), W1(7, 0x05), W1(7, 0x05)}},
      {"gain 4 on family A", NoReads, [] { BrdWriteAiGain(0, kBase, 5, 4); }, {W1(6, 1), W1(7, 5), W1(7, 2)}},
      {"range code 53 on type 4 is board code 6",
       NoReads,
       [] { BrdWriteAiRangeCode(4, kBase, 3, 53); },
       {W1(8, 2), W1(12, 3), W1(13, 6)}},
      {"range code 101 on type 7 is board code 4",
       NoReads,
       [] { BrdWriteAiRangeCode(7, kBase, 1, 101); },
       {W1(8, 2), W1(12, 1), W1(13, 4)}},
      {"range code on type 6 writes nothing", NoReads, [] { BrdWriteAiRangeCode(6, kBase, 1, 3); }, {}},
      {"sequence entry", NoReads, [] { BrdWriteAiSequence(0, kBase, 7, 2); }, {W1(6, 2), W1(7, 2), W1(7, 7)}},
      {"start levels",
       NoReads,
       [] { BrdWriteAiStartLevels(0, kBase, 0x0102, 0x0304); },
       {W1(6, 6), W1(7, 2), W1(7, 1), W1(7, 4), W1(7, 3)}},
      {"stop channel", NoReads, [] { BrdWriteAiStopChannel(0, kBase, 9); }, {W1(6, 8), W1(7, 0), W1(7, 9)}},
      {"single channel on type 200 sets bit 7", NoReads, [] { BrdWriteAiSingleChannel(200, kBase, 3); }, {W1(0, 0x83)}},
      {"channel count on family B", NoReads, [] { BrdWriteAiChannelCount(4, kBase, 8); }, {W1(4, 7)}},
      {"stop of types 4/5, 6, 7 and 1000",
       NoReads,
       [] {
         // The four stops share one recorder, so the expected list runs in call order. Type 5
         // writes command 1 and then 0 at offset 12; types 6 and 7 write commands 10 and 11; type
         // 1000 writes 4 to offset 6.
         BrdWriteAiStop(5, kBase);
         BrdWriteAiStop(6, kBase);
         BrdWriteAiStop(7, kBase);
         BrdWriteAiStop(1000, kBase);
       },
       {W1(8, 1), W1(12, 0), W1(8, 10), W1(8, 11), W1(6, 4)}},
      {"memory reset of type 4 drains the FIFO",
       [](PortRecorder& p) {
         // Status answers 2, 2, 0 at offset 6. Each 2 is followed by one 16-bit read at offset 0
         // and the 0 ends the drain, so exactly two data words are read and the call reports 0.
         p.Queue(6, {2, 2, 0});
         p.Queue(0, {1, 2});
       },
       [] { EXPECT_EQ(BrdWriteAiMemoryReset(4, kBase), 0u); },
       {R1(6, 2), R2(0, 1), R1(6, 2), R2(0, 2), R1(6, 0)}},
      {"sample words of a 12-bit type are masked",
       [](PortRecorder& p) { p.Queue(0, {0xFABC}); },
       [] { EXPECT_EQ(BrdReadAiData(0, kBase), 0x0ABC); },
       {R2(0, 0xFABC)}},
      {"sample words of a 16-bit type are not masked",
       [](PortRecorder& p) { p.Queue(0, {0xFABC}); },
       [] { EXPECT_EQ(BrdReadAiData(9, kBase), 0xFABC); },
       {R2(0, 0xFABC)}},
      {"conversion on demand of type 4",
       [](PortRecorder& p) {
         // The first status read answers 0, so offset 6 is read again before data is taken. Both
         // words are masked to 12 bits, so 0x1123 becomes 0x123.
         p.Queue(6, {0, 2});
         p.Queue(0, {0x1123, 0x2456});
       },
       [] {
         ULONG v[2] = {};
         EXPECT_EQ(BrdPollAiFifo(4, kBase, 1, 2, v), 0u);
         EXPECT_EQ(v[0], 0x123u);
         EXPECT_EQ(v[1], 0x456u);
       },
       {W1(8, 4), W1(12, 0xFF), W1(13, 0xFF), W1(8, 1), W1(12, 0x0C), W1(8, 3), W2(12, 79), W2(14, 0), W1(4, 1),
        R1(6, 0), R1(6, 2), R2(0, 0x1123), R2(0, 0x2456)}},
      {"conversion on demand of five values on type 6 reads the fifth from the auxiliary register",
       [](PortRecorder& p) {
         // The first four values come from the FIFO at offset 0. For the fifth, the driver writes
         // command 14 to offset 8, waits for status 0 at offset 6 and reads offset 12, and that
         // value keeps all 16 bits (0x8005).
         p.Queue(6, {2, 0});
         p.Queue(0, {1, 2, 3, 4});
         p.Queue(12, {0x8005});
       },
       [] {
         ULONG v[5] = {};
         EXPECT_EQ(BrdPollAiFifo(6, kBase, 1, 5, v), 0u);
         EXPECT_EQ(v[4], 0x8005u);
       },
       {W1(8, 3), W2(12, 319), W2(14, 0), W1(8, 4), W1(12, 0xFF), W1(13, 0xFF), W1(8, 1), W1(12, 4), W1(4, 3), R1(6, 2),
        R2(0, 1), R2(0, 2), R2(0, 3), R2(0, 4), W1(8, 14), R1(6, 0), R2(12, 0x8005)}},
      {"board mode of type 2001 sends the mode word, others 3",
       NoReads,
       [] {
         // Only type 2001 passes the mode argument through; type 0 writes the fixed 3 after the
         // same command 25.
         BrdWriteBoardMode(2001, kBase, 9);
         BrdWriteBoardMode(0, kBase, 9);
       },
       {W1(6, 25), W1(7, 9), W1(6, 25), W1(7, 3)}},
      {"analog output on family A toggles bit 3 of the control byte",
       [](PortRecorder& p) { p.Queue(7, {0x41}); },
       [] { EXPECT_EQ(BrdWriteAoValue(0, kBase, 5, 0x0800), 0u); },
       {W1(6, 37), R1(7, 0x41), W1(6, 37), W1(7, 0x49), W2(4, 0x0800), W1(6, 37), W1(7, 0x41)}},
      {"analog output on type 501",
       [](PortRecorder& p) {
         // The completion status reads 1 once and then 0, which ends the wait; the driver then
         // writes 3 to offset 8.
         p.Queue(6, {1, 0});
       },
       [] { EXPECT_EQ(BrdWriteAoValue(501, kBase, 2, 0x123), 0u); },
       {W1(8, 1), W1(12, 1), W1(4, 0x42), W2(0, 0x123), R1(6, 1), R1(6, 0), W1(8, 3)}},
      {"analog output on type 1000",
       NoReads,
       [] { BrdWriteAoValue(1000, kBase, 1, 0x0ABC); },
       {W1(8, 0xBC), W1(9, 0x0A), W1(10, 2)}},
      {"output rows of type 500 mark the last channel",
       NoReads,
       [] {
         // Each value is preceded by a channel byte at offset 4, and the last channel gets 0x40
         // added, so channel 2 becomes 0x42.
         const ULONG v[3] = {10, 20, 30};
         BrdWriteAoFifo(500, kBase, 3, v);
       },
       {W1(4, 0), W2(0, 10), W1(4, 1), W2(0, 20), W1(4, 0x42), W2(0, 30)}},
      {"output clock of type 503",
       NoReads,
       [] { BrdWriteAoClock(503, kBase, 1000); },
       {W1(8, 4), W2(12, 3999), W2(14, 0)}},
      {"output set-up of type 500 with an external clock",
       NoReads,
       [] { BrdWriteAoSetup(500, kBase, 1, 1); },
       {W1(8, 1), W1(12, 5)}},
      {"digital output of family A",
       [](PortRecorder& p) { p.Queue(7, {0}); },
       [] { BrdWriteDoByte(0, kBase, 0x0D); },
       {W1(6, 37), R1(7, 0), W1(3, 0x0D)}},
      {"digital input of family A keeps the low four bits",
       [](PortRecorder& p) { p.Queue(3, {0xF5}); },
       [] { EXPECT_EQ(BrdReadDiByte(0, kBase), 0x05); },
       {R1(3, 0xF5)}},
      {"trim step of type 200, selector 1 up", NoReads, [] { BrdWriteTrimStep(200, kBase, 1, 1); }, {W1(6, 8)}},
      {"type 500 has no analog input registers",
       NoReads,
       [] {
         // Type 500 has no analog input registers, so neither call reaches a port.
         BrdWriteAiSamplingClock(500, kBase, 10);
         BrdWriteAiStopCount(500, kBase, 10);
       },
       {}},
      {"an unknown type touches no port",
       NoReads,
       [] {
         // For a type that no branch handles, every call leaves the ports alone and the reads
         // answer 0.
         BrdWriteReset(77, kBase);
         BrdWriteIntMask(77, kBase, 0);
         EXPECT_EQ(BrdReadIntStatus(77, kBase), 0u);
         EXPECT_EQ(BrdReadAiData(77, kBase), 0);
       },
       {}},
      {"the demo board touches no port",
       NoReads,
       [] {
         // Type 10000 is the demo board: every call returns without touching a port, and the
         // analog output reports 0.
         AI_SAMPLING_SETUP s = Setup(4, 0, 0, 0, 0, 1);
         BrdWriteReset(10000, kBase);
         BrdWriteAiSetup(10000, kBase, &s);
         BrdWriteAiSamplingClock(10000, kBase, 1000);
         BrdWriteAiStop(10000, kBase);
         EXPECT_EQ(BrdWriteAoValue(10000, kBase, 0, 1), 0u);
       },
       {}},
  };
}

// A fresh recorder per row keeps steps and queued answers from leaking into the next row. prepare
// must run before operation so that the reads find their answers.
TEST(LegacyRegisters, PortSequencesMatchTheTable) {
  for (const RegCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    PortRecorder ports(kBase);
    c.prepare(ports);
    c.operation();
    EXPECT_EQ(ports.Steps(), c.expected);
  }
}

// Set makes every read of offset 6 answer 1. The wait gives up after 99,999 reads and reports 1,
// and since the last step is that read, nothing is written after the failed wait.
TEST(LegacyRegisters, OutputWaitGivesUpAfter99999ReadsWithoutTheClosingCommand) {
  PortRecorder ports(kBase);
  ports.Set(6, 0x01);  // the completion bit never clears
  EXPECT_EQ(BrdWriteAoValue(500, kBase, 0, 1), 1u);
  EXPECT_EQ(ports.Count('R', 6), 99999u);
  EXPECT_EQ(ports.Steps().back(), R1(6, 1));
}

// With data-ready stuck at 0, the wait reads offset 6 99,999 times and reports 1 without reading a
// single data word.
TEST(LegacyRegisters, FifoConversionWaitIsBounded) {
  PortRecorder ports(kBase);
  ports.Set(6, 0x00);  // data never ready
  ULONG values[4] = {};
  EXPECT_EQ(BrdPollAiFifo(7, kBase, 0, 4, values), 1u);
  EXPECT_EQ(ports.Count('R', 6), 99999u);
  EXPECT_EQ(ports.Count('R', 0), 0u);
}

// Status 2 means the FIFO still holds data, so the drain stops at the same 99,999-read bound and
// reports 1.
TEST(LegacyRegisters, FifoDrainOfTypes4And5IsBounded) {
  PortRecorder ports(kBase);
  ports.Set(6, 0x02);  // the FIFO never reports empty
  EXPECT_EQ(BrdWriteAiMemoryReset(5, kBase), 1u);
  EXPECT_EQ(ports.Count('R', 6), 99999u);
}

// Bit 0x80 at offset 6 never clears, so the auxiliary read gives up and reports 1.
TEST(LegacyRegisters, TrimWaitsOfType6GiveUpAfter65534Rereads) {
  PortRecorder ports(kBase);
  ports.Set(6, 0x80);
  USHORT value = 0;
  EXPECT_EQ(BrdReadAuxValue(6, kBase, &value), 1u);
  EXPECT_EQ(ports.Count('R', 6), 65535u);  // the first read and 65,534 re-reads

  // Clear empties the recorded steps, so the next count starts from zero.
  ports.Clear();
  ports.Set(6, 0x40);
  // Bit 0x40 never clears either; the trim initialisation still stops and reports 1.
  EXPECT_EQ(BrdInitTrim(6, kBase), 1u);
  EXPECT_EQ(ports.Count('R', 6), 65535u);  // the four waits share one count of re-reads
}

// A different base, 0x400, shows that the board word is one 32-bit read at offset 0x1C, recorded
// relative to that base. The device information value is 250 for types 503 and 201 and 0 for type
// 0 and the demo board; type 0 also answers a board word of 0.
TEST(LegacyRegisters, BoardWordAndDeviceInformationValue) {
  PortRecorder ports(0x400);
  ports.Queue(0x1C, {0xCAFEBABE});
  EXPECT_EQ(BrdReadBoardWord(7, 0x400), 0xCAFEBABEu);
  EXPECT_EQ(ports.Steps(), (std::vector<PortStep>{{'R', 0x1C, 4, 0xCAFEBABE}}));
  EXPECT_EQ(BrdGetDeviceInfoValue(503), 250u);
  EXPECT_EQ(BrdGetDeviceInfoValue(201), 250u);
  EXPECT_EQ(BrdGetDeviceInfoValue(0), 0u);
  EXPECT_EQ(BrdGetDeviceInfoValue(10000), 0u);
  EXPECT_EQ(BrdReadBoardWord(0, 0x400), 0u);
}

}  // namespace
