// The control when neither timer library binds: every construction says so in a message box,
// properties keep their values and the methods answer without calling anything.
#include "timer/control/tests/control_test_support.h"

namespace bqxtimer::testing {
namespace {

using wv::ole::LongVariant;

constexpr const char* kNoDriver =
    "A required device driver is not found. Please end program and install the driver to be used.\n"
    "When driver is not installed, this program does not operate correctly.";

TEST_F(ControlTest, WithoutALibraryEachControlReportsTheMissingDriverAndStillAnswers) {
  driver_.ExpectMessageBox(kNoDriver, IDOK);
  TestContainer host;
  ASSERT_TRUE(host.Create(kProgId));
  const auto shown = driver_.MessageBoxesShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Tessary BQX Timer Control");
  EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

  for (const char* method : {"CountStart", "CountLap", "CountReset", "CountStop"}) EXPECT_EQ(host.CallLong(method), 0);
  EXPECT_EQ(host.CallLong("Wait", {LongVariant(0)}), -1);
  EXPECT_EQ(host.GetText("DeviceName"), "");
  // The interval is not taken without a library; the other settings are kept.
  host.Put("Interval", LongVariant(500));
  EXPECT_EQ(host.GetLong("Interval"), 10000);
  host.Put("MeasureMode", LongVariant(1));
  EXPECT_EQ(host.GetLong("MeasureMode"), 1);
  EXPECT_TRUE(host.Events().empty());

  driver_.ExpectMessageBox(kNoDriver, IDOK);
  TestContainer second;
  ASSERT_TRUE(second.Create(kProgId));
}

}  // namespace
}  // namespace bqxtimer::testing
