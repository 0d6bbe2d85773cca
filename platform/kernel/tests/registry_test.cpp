// The Zw registry calls over the settings store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/kernel_host.h"

namespace {

// Tests drive the kernel-style Zw registry calls with paths under \Registry\Machine and check that
// what they write appears in the wv::Registry store under the LocalMachine hive, without that
// prefix. Text builds counted strings and Create opens or creates a key by absolute path. The
// fixture deletes and flushes Software\KsTest before each test, so every test starts with that
// subtree absent. The tests cover value round trips with both buffer-size errors, sub-key
// enumeration and deletion through a handle-relative name, and refusal of a path that only shares
// a prefix with the machine root.
UNICODE_STRING Text(const char16_t* text) {
  UNICODE_STRING s;
  RtlInitUnicodeString(&s, text);
  return s;
}

// EXPECT_EQ is used because gtest's ASSERT macros only work in void functions; on failure the test
// goes on with a null handle. The disposition pointer is optional and is passed straight through.
HANDLE Create(const char16_t* path, ULONG* disposition = nullptr) {
  UNICODE_STRING name = Text(path);
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
  HANDLE key = nullptr;
  EXPECT_EQ(ZwCreateKey(&key, KEY_ALL_ACCESS, &attributes, 0, nullptr, REG_OPTION_NON_VOLATILE, disposition),
            STATUS_SUCCESS);
  return key;
}

struct KernelRegistry : ::testing::Test {
  void SetUp() override {
    // Removing the whole test subtree first is what lets the first test expect REG_CREATED_NEW_KEY
    // rather than the opening of a key left by an earlier run.
    wv::Registry::Instance().DeleteTree(wv::Hive::LocalMachine, "Software\\KsTest");
    wv::Registry::Instance().Flush();
  }
};

TEST_F(KernelRegistry, TextAndNumbersRoundTripAndShowInTheStore) {
  ULONG disposition = 0;
  HANDLE key = Create(u"\\Registry\\Machine\\Software\\KsTest\\Values", &disposition);
  EXPECT_EQ(disposition, static_cast<ULONG>(REG_CREATED_NEW_KEY));
  UNICODE_STRING textName = Text(u"Name");
  const char16_t text[] = u"VSA001";
  // sizeof text is 14 bytes: six char16_t characters plus the terminator, so the stored REG_SZ
  // value includes its null.
  ASSERT_EQ(ZwSetValueKey(key, &textName, 0, REG_SZ, const_cast<char16_t*>(text), sizeof text), STATUS_SUCCESS);
  UNICODE_STRING numberName = Text(u"Number");
  ULONG number = 2;
  ASSERT_EQ(ZwSetValueKey(key, &numberName, 0, REG_DWORD, &number, sizeof number), STATUS_SUCCESS);

  // A header-sized buffer learns the size; the full query gives the text with its terminator.
  UCHAR small[KS_KEY_VALUE_PARTIAL_HEADER];
  ULONG needed = 0;
  EXPECT_EQ(ZwQueryValueKey(key, &textName, KeyValuePartialInformation, small, sizeof small, &needed),
            STATUS_BUFFER_OVERFLOW);
  // With a buffer that holds the header, the call reports STATUS_BUFFER_OVERFLOW and the full
  // size: the header plus the 14 data bytes.
  EXPECT_EQ(needed, KS_KEY_VALUE_PARTIAL_HEADER + sizeof text);
  // A 4-byte buffer cannot even hold the header, so the error changes to STATUS_BUFFER_TOO_SMALL.
  EXPECT_EQ(ZwQueryValueKey(key, &textName, KeyValuePartialInformation, small, 4, &needed), STATUS_BUFFER_TOO_SMALL);
  std::vector<UCHAR> buffer(needed);
  ASSERT_EQ(ZwQueryValueKey(key, &textName, KeyValuePartialInformation, buffer.data(), needed, &needed),
            STATUS_SUCCESS);
  auto* partial = reinterpret_cast<PKEY_VALUE_PARTIAL_INFORMATION>(buffer.data());
  EXPECT_EQ(partial->Type, static_cast<ULONG>(REG_SZ));
  EXPECT_EQ(std::memcmp(partial->Data, text, sizeof text), 0);
  ZwClose(key);

  auto& store = wv::Registry::Instance();
  // The store is addressed without the \Registry\Machine prefix, and value_or makes a missing
  // value fail the comparison instead of throwing.
  EXPECT_EQ(store.GetString(wv::Hive::LocalMachine, "Software\\KsTest\\Values", "Name").value_or(""), "VSA001");
  EXPECT_EQ(store.GetDword(wv::Hive::LocalMachine, "Software\\KsTest\\Values", "Number").value_or(0), 2u);
}

TEST_F(KernelRegistry, EnumerateAndDeleteSubKeysRelativeToARoot) {
  // Neither List nor KsTest exists yet, so creating these keys also creates their parents; the
  // ZwOpenKey of List below depends on that.
  HANDLE a = Create(u"\\Registry\\Machine\\Software\\KsTest\\List\\VSA000");
  HANDLE b = Create(u"\\Registry\\Machine\\Software\\KsTest\\List\\VSA001");
  ZwClose(a);
  ZwClose(b);
  UNICODE_STRING listPath = Text(u"\\Registry\\Machine\\Software\\KsTest\\List");
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &listPath, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
  HANDLE list = nullptr;
  ASSERT_EQ(ZwOpenKey(&list, KEY_ALL_ACCESS, &attributes), STATUS_SUCCESS);

  std::vector<std::u16string> names;
  // The loop stops at the first status that is not success, which ends the enumeration after the
  // last sub-key.
  UCHAR buffer[264];
  ULONG length = 0;
  for (ULONG i = 0; ZwEnumerateKey(list, i, KeyBasicInformation, buffer, sizeof buffer, &length) == STATUS_SUCCESS;
       ++i) {
    auto* basic = reinterpret_cast<PKEY_BASIC_INFORMATION>(buffer);
    // NameLength counts bytes, so halving it gives the number of char16_t characters.
    names.emplace_back(basic->Name, basic->NameLength / 2);
  }
  EXPECT_EQ(names.size(), 2u);

  EXPECT_EQ(ZwDeleteKey(list), STATUS_ACCESS_DENIED);  // it has sub-keys
  UNICODE_STRING child = Text(u"vsa001");
  // The lower-case name is resolved relative to the list handle and still finds VSA001 because of
  // OBJ_CASE_INSENSITIVE.
  InitializeObjectAttributes(&attributes, &child, OBJ_CASE_INSENSITIVE, list, nullptr);
  HANDLE stale = nullptr;
  ASSERT_EQ(ZwOpenKey(&stale, KEY_ALL_ACCESS, &attributes), STATUS_SUCCESS);
  EXPECT_EQ(ZwDeleteKey(stale), STATUS_SUCCESS);
  ZwClose(stale);
  // The same relative attributes are reused, so this shows that the deleted child is really gone.
  EXPECT_EQ(ZwOpenKey(&stale, KEY_ALL_ACCESS, &attributes), STATUS_OBJECT_NAME_NOT_FOUND);
  ZwClose(list);
}

TEST_F(KernelRegistry, PathsOutsideTheMachineHiveAreRefused) {
  // Machinery begins with Machine, so this checks that the root must match a whole path component.
  UNICODE_STRING name = Text(u"\\Registry\\Machinery\\X");
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
  HANDLE key = nullptr;
  EXPECT_EQ(ZwOpenKey(&key, KEY_ALL_ACCESS, &attributes), STATUS_OBJECT_PATH_NOT_FOUND);
}

}  // namespace
