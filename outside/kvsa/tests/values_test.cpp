// The library's value conversions: the float clock split and the re-centring of samples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "outside/kvsa/ai_values.h"

namespace {

// The cases pin how the clock is split: 12.345 gives 12 whole microseconds and 345 ns, 0.5 gives 0
// and 500, and 2.9996 gives 3 and 0, so the nanosecond part is rounded and a full 1000 ns carries
// into the whole microseconds.
TEST(ClockSplit, SplitsMicrosecondsAndNanoseconds) {
  struct Case {
    float microseconds;
    ULONG whole, ns;
  };
  for (const Case& c : {Case{1000.0f, 1000, 0}, Case{0.5f, 0, 500}, Case{12.345f, 12, 345}, Case{10.0f, 10, 0},
                        Case{2.9996f, 3, 0}, Case{100000.0f, 100000, 0}, Case{0.0f, 0, 0}}) {
    // Both outputs start at 99, so a case passes only if the split writes both, even for 0.0.
    ULONG whole = 99, ns = 99;
    ASSERT_TRUE(kvsa::SplitMicroseconds(c.microseconds, &whole, &ns)) << c.microseconds;
    EXPECT_EQ(whole, c.whole) << c.microseconds;
    EXPECT_EQ(ns, c.ns) << c.microseconds;
  }
  EXPECT_FLOAT_EQ(kvsa::JoinMicroseconds(12, 500), 12.5f);
}

// Negative, NaN, infinite and too large values are refused.
TEST(ClockSplit, RefusesWhatNoClockCanBe) {
  ULONG whole = 0, ns = 0;
  EXPECT_FALSE(kvsa::SplitMicroseconds(-1.0f, &whole, &ns));
  EXPECT_FALSE(kvsa::SplitMicroseconds(std::numeric_limits<float>::quiet_NaN(), &whole, &ns));
  EXPECT_FALSE(kvsa::SplitMicroseconds(std::numeric_limits<float>::infinity(), &whole, &ns));
  EXPECT_FALSE(kvsa::SplitMicroseconds(5e9f, &whole, &ns));
}

// A sample is moved so that its bit width's mid-scale lands at 32768: with 12 bits, 0 becomes
// 32768 - 2048 = 30720 and 4095 becomes 34815; with 16 bits the values stay as they are.
TEST(Recentre, PutsMidScaleAt32768InCountUnits) {
  LONG twelve[] = {0, 2048, 4095};
  kvsa::RecentreSamples(twelve, 3, 12);
  EXPECT_EQ(twelve[0], 30720);
  EXPECT_EQ(twelve[1], 32768);
  EXPECT_EQ(twelve[2], 34815);
  LONG ten[] = {512};
  kvsa::RecentreSamples(ten, 1, 10);
  EXPECT_EQ(ten[0], 32768);
  LONG sixteen[] = {0, 32768, 65535};
  kvsa::RecentreSamples(sixteen, 3, 16);
  EXPECT_EQ(sixteen[1], 32768);
  EXPECT_EQ(sixteen[2], 65535);
}

}  // namespace
