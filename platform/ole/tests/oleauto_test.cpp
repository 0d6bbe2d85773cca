// Automation values: BSTR lengths and CP932 round trips, and the conversions dispatch
// applies to arguments.
#include <gtest/gtest.h>

#include "platform/ole/oleauto.h"

namespace {

using wv::ole::Cp932FromBstr;

// Five Japanese characters become five UTF-16 units. A BSTR of three units with a zero in the
// middle still reports 3, and a null BSTR reports 0.
TEST(OleAutomation, BstrKeepsItsLengthAndJapaneseText) {
  BSTR text = wv::ole::BstrFromCp932("タイマ設定");
  EXPECT_EQ(SysStringLen(text), 5u);
  EXPECT_EQ(Cp932FromBstr(text), "タイマ設定");
  SysFreeString(text);
  const OLECHAR withZero[] = {u'a', 0, u'b'};
  BSTR binary = SysAllocStringLen(withZero, 3);
  EXPECT_EQ(SysStringLen(binary), 3u);
  SysFreeString(binary);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
}

// One conversion case; value is checked only when expected is S_OK.
struct Conversion {
  VARIANT from;
  VARTYPE to;
  HRESULT expected;
  double value;  // the number expected when it converts
};

// Reads the result for the table's target types. -12345 marks a type it can't read, so a wrong vt
// also fails the comparison.
double NumberIn(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_BOOL: return v.boolVal;
    case VT_R8: return v.dblVal;
    default: return -12345;
  }
}

TEST(OleAutomation, ChangeTypeConvertsRoundsAndRefusesAsDocumented) {
  VARIANT real;
  VariantInit(&real);
  real.vt = VT_R8;
  real.dblVal = 2.5;
  VARIANT empty;
  VariantInit(&empty);
  // Covers range limits both ways (70000 overflows VT_I2, -32768 fits), BOOL as 0 and -1,
  // half-even rounding, VT_EMPTY as 0, text with spaces, non-numeric text, and text too large for
  // VT_I4.
  const Conversion table[] = {
      {wv::ole::LongVariant(70000), VT_I2, DISP_E_OVERFLOW, 0},
      {wv::ole::LongVariant(-32768), VT_I2, S_OK, -32768},
      {wv::ole::ShortVariant(7), VT_I4, S_OK, 7},
      {wv::ole::LongVariant(5), VT_BOOL, S_OK, VARIANT_TRUE},
      {wv::ole::LongVariant(0), VT_BOOL, S_OK, VARIANT_FALSE},
      {wv::ole::BoolVariant(true), VT_I4, S_OK, -1},
      {real, VT_I4, S_OK, 2},  // rounds to even
      {empty, VT_I4, S_OK, 0},
      {wv::ole::StringVariant(" 10000 "), VT_I4, S_OK, 10000},
      {wv::ole::StringVariant("ten"), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {wv::ole::StringVariant("99999999999"), VT_I4, DISP_E_OVERFLOW, 0},
  };
  for (const Conversion& c : table) {
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &c.from, 0, c.to), c.expected) << c.value;
    if (c.expected == S_OK) {
      EXPECT_EQ(out.vt, c.to);
      EXPECT_EQ(NumberIn(out), c.value);
    }
    VariantClear(&out);
    // c.from is const, so a copy is cleared to free the BSTRs of the string rows.
    VARIANT from = c.from;
    VariantClear(&from);
  }
}

// Converts one variant in place to text and back; the second call has to free the BSTR the first
// one made.
TEST(OleAutomation, NumbersBecomeDecimalTextAndInPlaceConversionFreesTheOld) {
  VARIANT v = wv::ole::LongVariant(-42);
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(Cp932FromBstr(v.bstrVal), "-42");
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I2), S_OK);
  EXPECT_EQ(v.vt, VT_I2);
  EXPECT_EQ(v.iVal, -42);
  VARIANT null;
  VariantInit(&null);
  null.vt = VT_NULL;
  // VT_NULL has no conversion to any number.
  EXPECT_EQ(VariantChangeType(&v, &null, 0, VT_I4), DISP_E_TYPEMISMATCH);
}

}  // namespace
