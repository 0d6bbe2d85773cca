// In-process servers found through the settings store.
#include <gtest/gtest.h>

#include "platform/base/registry.h"
#include "platform/base/testing/temp_root.h"
#include "platform/ole/oleauto.h"

namespace {

// A fixed class id whose distinct hex digits make its text form easy to check.
constexpr CLSID kSome = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// The text form is upper case in braces, and parsing also accepts lower case. Each refused string
// breaks one rule: no braces, a non-hex digit, a wrong separator, or trailing text.
TEST(ComServers, GuidTextRoundTripsAndMalformedTextIsRefused) {
  EXPECT_EQ(wv::com::GuidText(kSome), "{12345678-9ABC-DEF0-0123-456789ABCDEF}");
  GUID parsed{};
  ASSERT_TRUE(wv::com::ParseGuid("{12345678-9abc-def0-0123-456789abcdef}", &parsed));
  EXPECT_EQ(parsed, kSome);
  for (const char* bad : {"12345678-9ABC-DEF0-0123-456789ABCDEF", "{12345678-9ABC-DEF0-0123-456789ABCDEG}",
                          "{12345678+9ABC-DEF0-0123-456789ABCDEF}", "{12345678-9ABC-DEF0-0123-456789ABCDEF}x"}) {
    EXPECT_FALSE(wv::com::ParseGuid(bad, &parsed)) << bad;
  }
}

TEST(ComServers, ProgIdLeadsToTheClassAndAnUnregisteredClassIsReported) {
  wv::testing::ScopedPlatformRoot root;
  const std::u16string progId = u"Sample.Thing.1";
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progId.c_str()), &clsid), CO_E_CLASSSTRING);
  HKEY key = nullptr;
  // The ProgID maps to its class through the default value of its CLSID subkey. The size counts
  // the terminating zero.
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "Sample.Thing.1\\CLSID", &key), ERROR_SUCCESS);
  const std::string text = wv::com::GuidText(kSome);
  RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  ASSERT_EQ(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progId.c_str()), &clsid), S_OK);
  EXPECT_EQ(clsid, kSome);
  void* object = nullptr;
  // No server is registered for the class, so getting its factory fails and leaves the pointer
  // null.
  EXPECT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
}

}  // namespace
