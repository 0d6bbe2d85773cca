// An event-control-unit board, modelled in the port space, loaded through the Plug and
// Play harness beside the demo board and opened by one process.
#pragma once

#include <memory>

#include "driver/board/ecu/ecu_board.h"
#include "driver/board/tests/ecu/ecu_board_model.h"
#include "driver/frame/tests/frame_fixture.h"

namespace ecu_test {

constexpr ULONG kProcess = 77;
constexpr std::uint32_t kBase = 0x300;
constexpr ULONG kVector = 0x65;

inline ks::BoardConfig EcuBoard(const char16_t* description = u"VSA EX-0012A",
                                std::uint32_t portLength = ecu_model::EcuBoardModel::kPortLength) {
  ks::BoardConfig config = frame_test::LegacyBoard(description, kVector, u"0001");
  config.ports = {{kBase, portLength}};
  return config;
}

class EcuDeviceTest : public frame_test::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    model = std::make_unique<ecu_model::EcuBoardModel>(kBase, kVector, DirectRegisters());
    PrepareModel();
    AddAndStart(frame_test::DemoBoard());
    node = AddAndStart(EcuBoard(Description(), DirectRegisters() ? ecu_model::EcuBoardModel::kDirectPortLength
                                                                 : ecu_model::EcuBoardModel::kPortLength));
    handle = Handle(node, kProcess);
    ASSERT_EQ(Open(handle, kProcess), 0);
  }
  void TearDown() override {
    if (handle != nullptr) Close(handle, kProcess);
    FrameTest::TearDown();
    model.reset();
  }
  // Called before the board is opened (ROM contents and the like).
  virtual void PrepareModel() {}
  // The board's name, which gives its type: an input board unless a test names another.
  virtual const char16_t* Description() const { return u"VSA EX-0012A"; }
  // A board with a port for every register (types 10, 20, 21, 4000) in place of the
  // command ports.
  virtual bool DirectRegisters() const { return false; }

  ECU_BOARD* Board() { return Extension(node)->EcuBoard; }

  template <typename Fill>
  AI_PARAM_BLOCK Request(ULONG code, Fill fill) {
    AI_PARAM_BLOCK block{};
    fill(block);
    return Ai(handle, code, block);
  }
  AI_PARAM_BLOCK Request(ULONG code) {
    return Request(code, [](AI_PARAM_BLOCK&) {});
  }
  ULONG Get(ULONG code) {
    return Request(code, [](AI_PARAM_BLOCK& b) { b.Direction = 1; }).Result;
  }

  std::unique_ptr<ecu_model::EcuBoardModel> model;
  ks::PnpHarness::Node* node = nullptr;
  KS_HANDLE handle = nullptr;
};

}  // namespace ecu_test
