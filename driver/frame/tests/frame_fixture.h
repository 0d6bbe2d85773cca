// A driver loaded on the kernel stand-in for tests: the Plug and Play harness with the
// maker's setup class, a clean registry, callers that play separate processes, and a check
// that every scenario gives back all the pool it took.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver/board/legacy_board.h"
#include "driver/frame/drv_frame.h"
#include "platform/base/mbcs.h"
#include "platform/kernel/kernel_host.h"
#include "platform/kernel/pnp_harness.h"
#include "platform/kernel/user_io.h"

namespace frame_test {

// Each device instance's driver key is a four-digit subkey of this class key, such as "\\0000";
// the tests read the values the driver writes there.
inline const char* kClassKey = "System\\CurrentControlSet\\Control\\Class\\{6D0F3A22-4C7B-4E58-9A31-2B7E50C418A6}";
// Holds one subkey per device name the driver hands out, such as "VSA000", and the driver removes
// it when the board goes away.
inline const char* kDeviceListKey = "Software\\TESSARY\\DeviceList";

// Every test shares this one registry, so SetUp must clear the trees the driver reads before each
// scenario.
inline wv::Registry& Store() { return wv::Registry::Instance(); }

// Only the instance is set; loaded like this, the board starts as the demo board without
// resources.
inline ks::BoardConfig DemoBoard(const char16_t* instance = u"0000") {
  ks::BoardConfig config;
  config.instance = instance;
  return config;
}

// An older board with one port range and one interrupt.
inline ks::BoardConfig LegacyBoard(const char16_t* description, ULONG vector = 0x61,
                                   const char16_t* instance = u"0000") {
  ks::BoardConfig config;
  config.description = description;
  config.hardwareId = u"ISA\\VSA_BOARD";
  config.instance = instance;
  // Without this flag a board with a real model text fails its start with
  // STATUS_INSUFFICIENT_RESOURCES, as RealBoardWithoutResourcesFailsToStart shows.
  config.withResources = true;
  config.ports = {{0x300, 0x20}};
  ks::InterruptResource interrupt;
  interrupt.vector = vector;
  config.interrupts = {interrupt};
  return config;
}

// Base fixture for the scenarios: it owns the harness, the recorded port space and every handle a
// test opens, and TearDown frees them in an order that lets the pool check see an empty pool.
class FrameTest : public ::testing::Test {
 protected:
  // Stored names, stale device-list entries and class values would otherwise steer naming and
  // start in the next test; the port space is installed before the harness is built so every port
  // access lands in `ports`.
  void SetUp() override {
    for (const char* key : {"Software\\TESSARY", "System\\CurrentControlSet\\Control\\Class",
                            "System\\CurrentControlSet\\Services\\Class"})
      Store().DeleteTree(wv::Hive::LocalMachine, key);
    Store().Flush();
    ks::SetPortSpace(&ports);
    harness = std::make_unique<ks::PnpHarness>(DriverEntry, VSA_SETUP_CLASS_TEXT);
  }

  // Handles close first so their close paths still run against a loaded driver; the port space
  // goes only after the harness; the pool check comes last because only then must every tag be
  // back to zero.
  void TearDown() override {
    for (KS_HANDLE handle : handles) KsCloseHandle(handle);
    handles.clear();
    harness.reset();
    ks::SetPortSpace(nullptr);
    EXPECT_TRUE(ks::JoinSystemThreads());
    for (const auto& [tag, usage] : ks::PoolOutstandingByTag())
      ADD_FAILURE() << "pool tag " << ks::TagText(tag) << " keeps " << usage.blocks << " blocks";
  }

  // Both steps use EXPECT, so a failing start still returns the node and lets a test look at its
  // error state; the node stays null if the add fails.
  ks::PnpHarness::Node* AddAndStart(const ks::BoardConfig& config, NTSTATUS expectedStart = STATUS_SUCCESS) {
    ks::PnpHarness::Node* node = nullptr;
    EXPECT_EQ(harness->AddBoard(config, &node), STATUS_SUCCESS);
    EXPECT_EQ(harness->Start(node), expectedStart);
    return node;
  }

  PDEVICE_EXTENSION Extension(ks::PnpHarness::Node* node) { return DrvExtension(harness->FunctionDevice(node)); }

  // InterfaceLink.Length counts bytes, so a 40-byte link gives 20 characters; the handle is
  // recorded so TearDown closes it if the test does not.
  KS_HANDLE Handle(ks::PnpHarness::Node* node, ULONG processId, bool is32bit = false) {
    PDEVICE_EXTENSION extension = Extension(node);
    std::u16string link(extension->InterfaceLink.Buffer, extension->InterfaceLink.Length / sizeof(WCHAR));
    KS_HANDLE handle = KsCreateFile(link, processId, is32bit);
    EXPECT_NE(handle, nullptr);
    handles.push_back(handle);
    return handle;
  }

  // Takes the handle out of the list so TearDown does not close it a second time.
  void CloseHandle(KS_HANDLE handle) {
    KsCloseHandle(handle);
    handles.erase(std::remove(handles.begin(), handles.end(), handle), handles.end());
  }

  // The block is both the input and the output buffer, with its full size in each direction; the
  // returned byte count goes to `bytes` only when a caller asks for it.
  static DEVICE_PARAM_BLOCK Device(KS_HANDLE handle, ULONG code, DEVICE_PARAM_BLOCK block, ULONG* bytes = nullptr) {
    ULONG returned = 0;
    EXPECT_TRUE(KsDeviceIoControl(handle, code, &block, sizeof block, &block, sizeof block, &returned, nullptr));
    if (bytes) *bytes = returned;
    return block;
  }

  // The process id travels inside the block, so one handle can act for several processes.
  static LONG Open(KS_HANDLE handle, ULONG processId) {
    DEVICE_PARAM_BLOCK block{};
    block.ProcessId = processId;
    return Device(handle, IOCTL_VSA_OPEN, block).Result;
  }

  static LONG Close(KS_HANDLE handle, ULONG processId) {
    DEVICE_PARAM_BLOCK block{};
    block.ProcessId = processId;
    return Device(handle, IOCTL_VSA_CLOSE, block).Result;
  }

  // Sends an empty block and reports its Result, which carries the device error state or whether
  // an operation is running.
  static LONG BusyState(KS_HANDLE handle) { return Device(handle, IOCTL_VSA_BUSY_STATE, DEVICE_PARAM_BLOCK{}).Result; }

  static AI_PARAM_BLOCK Ai(KS_HANDLE handle, ULONG code, AI_PARAM_BLOCK block, ULONG* bytes = nullptr) {
    ULONG returned = 0;
    EXPECT_TRUE(KsDeviceIoControl(handle, code, &block, sizeof block, &block, sizeof block, &returned, nullptr));
    if (bytes) *bytes = returned;
    return block;
  }

  // Sends an event wait of the analog-input family; answers FALSE with ERROR_IO_PENDING
  // when it pends.
  static BOOL AiWait(KS_HANDLE handle, KS_OVERLAPPED* overlapped) {
    AI_PARAM_BLOCK block{};
    // A null byte count is passed because an overlapped request completes later.
    return KsDeviceIoControl(handle, IOCTL_VSA_AI_AWAIT_EVENT, &block, sizeof block, &block, sizeof block, nullptr,
                             overlapped);
  }

  // Records every port write and serves queued reads for the boards under test.
  ks::RecordingPortSpace ports;
  std::unique_ptr<ks::PnpHarness> harness;
  // Handles still open; TearDown closes them.
  std::vector<KS_HANDLE> handles;
};

}  // namespace frame_test
