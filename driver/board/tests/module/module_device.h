// The module board (type 38), modelled in the port space, loaded through the Plug and Play
// harness beside the demo board and opened by one process; blocks of the module requests
// are sent as the library sends them (the system buffer in place).
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "driver/board/tests/module/module_board_model.h"
#include "driver/frame/tests/frame_fixture.h"

namespace module_test {

constexpr ULONG kProcess = 77;
constexpr std::uint32_t kBase = 0x300;
constexpr ULONG kVector = 0x66;

// A request block: bytes by offset.
struct Block {
  std::vector<std::uint8_t> bytes;
  explicit Block(std::size_t size) : bytes(size, 0) {}
  template <typename T>
  Block& Set(std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return *this;
  }
  template <typename T>
  T Get(std::size_t offset) const {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }
};

class ModuleDeviceTest : public frame_test::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    model = std::make_unique<module_model::ModuleBoardModel>(kBase, kVector);
    AddAndStart(frame_test::DemoBoard());
    ks::BoardConfig config = frame_test::LegacyBoard(u"VSA MX-0038A", kVector, u"0001");
    config.ports = {{kBase, module_model::ModuleBoardModel::kPortLength}};
    node = AddAndStart(config);
    handle = Handle(node, kProcess);
    ASSERT_EQ(Open(handle, kProcess), 0);
  }
  void TearDown() override {
    if (handle != nullptr) Close(handle, kProcess);
    FrameTest::TearDown();
    model.reset();
  }

  MODULE_BOARD& Area() { return Extension(node)->ModuleBoard; }

  // Sends the block in place and answers it as it came back.
  Block Send(ULONG code, Block block) {
    ULONG returned = 0;
    const ULONG size = static_cast<ULONG>(block.bytes.size());
    EXPECT_TRUE(
        KsDeviceIoControl(handle, code, block.bytes.data(), size, block.bytes.data(), size, &returned, nullptr));
    return block;
  }

  // A channel list block (codes 0x224024 .. 0x224030, 0x224060).
  static Block List(std::vector<short> channels, std::size_t size = 24) {
    Block block(size);
    for (std::size_t i = 0; i < channels.size(); ++i) block.Set<short>(2 * i, channels[i]);
    block.Set<short>(16, static_cast<short>(channels.size()));
    return block;
  }

  BOOL Wait(KS_OVERLAPPED* overlapped, ULONG processId = kProcess) {
    waitBlock = Block(8);
    waitBlock.Set<ULONG>(0, processId);
    return KsDeviceIoControl(handle, IOCTL_VSA_MOD_WAIT, waitBlock.bytes.data(), 8, waitBlock.bytes.data(), 8, nullptr,
                             overlapped);
  }

  NTSTATUS Outcome(KS_OVERLAPPED* overlapped) {
    ULONG bytes = 0;
    KsGetOverlappedResult(handle, overlapped, &bytes, FALSE);
    return static_cast<NTSTATUS>(overlapped->Internal);
  }

  Block CopyData(ULONG processId = kProcess) {
    Block block(163864);
    block.Set<ULONG>(0x28010, processId);
    return Send(IOCTL_VSA_MOD_DATA_COPY, block);
  }

  std::unique_ptr<module_model::ModuleBoardModel> model;
  ks::PnpHarness::Node* node = nullptr;
  KS_HANDLE handle = nullptr;
  Block waitBlock{8};
};

}  // namespace module_test
