// Device creation, start, removal, the registry device list and board identification.
#include "driver/frame/drv_host.h"
#include "driver/frame/tests/frame_fixture.h"

namespace frame_test {
namespace {

// Converts to code page 932 so that names stored as wide text can be compared with narrow
// literals; the wide text must be zero-terminated.
std::string Text(const WCHAR* wide) { return wv::mbcs::Utf16ToCp932(std::u16string(wide)); }

using PnpTest = FrameTest;

// The default configuration yields one board: the demo type and legacy generation, started with no
// error and no interrupt, and with one device interface registered.
TEST_F(PnpTest, DefaultConfigurationLoadsTheDemoBoardWithoutResources) {
  ASSERT_EQ(harness->AddAndStart(ks::DefaultConfiguration()), STATUS_SUCCESS);
  ASSERT_EQ(harness->Boards().size(), 1u);
  PDEVICE_EXTENSION extension = Extension(harness->Boards()[0]);
  EXPECT_EQ(extension->BoardType, VSA_BOARD_TYPE_DEMO);
  EXPECT_EQ(extension->BoardGeneration, VSA_GENERATION_LEGACY);
  EXPECT_EQ(extension->DeviceErrorState, 0u);
  EXPECT_EQ(extension->Started, 1);
  EXPECT_EQ(extension->InterruptConnected, 0);
  EXPECT_EQ(Text(extension->ModuleBoard.ModelText), "Demo Device");
  EXPECT_EQ(std::string(extension->VersionText), "0000");
  EXPECT_EQ(KsListDeviceInterfaces(VSA_INTERFACE_CLASS).size(), 1u);
}

TEST_F(PnpTest, DeviceListEntryAndDriverKeyValuesAreWrittenAndRemovedWithTheBoard) {
  // The key is created beforehand; the test expects the driver to write an Icon value of "-5" into
  // it during start.
  Store().CreateKey(wv::Hive::LocalMachine, "System\\CurrentControlSet\\Services\\Class\\Tessary");
  auto* node = AddAndStart(DemoBoard());
  PDEVICE_EXTENSION extension = Extension(node);
  EXPECT_EQ(Text(extension->DeviceName), "VSA000");

  // The device list holds one subkey per handed-out name, with DriverType 1 and Category 2.
  const std::string entry = std::string(kDeviceListKey) + "\\VSA000";
  EXPECT_EQ(Store().GetDword(wv::Hive::LocalMachine, entry, "DriverType"), 1u);
  EXPECT_EQ(Store().GetDword(wv::Hive::LocalMachine, entry, "Category"), 2u);

  const std::string driverKey = std::string(kClassKey) + "\\0000";
  // Length is in bytes, so halving it gives the character count of the link.
  std::u16string link(extension->InterfaceLink.Buffer, extension->InterfaceLink.Length / 2);
  EXPECT_EQ(Store().GetString(wv::Hive::LocalMachine, driverKey, "SymbolicName"), wv::mbcs::Utf16ToCp932(link));
  EXPECT_EQ(Store().GetString(wv::Hive::LocalMachine, driverKey, "DeviceID"), "0000");
  EXPECT_EQ(Store().GetDword(wv::Hive::LocalMachine, driverKey, "DeviceType"), 5u);  // "demo" bus
  EXPECT_EQ(Store().GetDword(wv::Hive::LocalMachine, driverKey, "CategoryType"), 2u);
  EXPECT_EQ(Store().GetString(wv::Hive::LocalMachine, driverKey, "DeviceName"), "VSA000");
  EXPECT_EQ(Store().GetString(wv::Hive::LocalMachine, "System\\CurrentControlSet\\Services\\Class\\Tessary", "Icon"),
            "-5");
  // A text value keeps its terminator in its stored length.
  auto raw = Store().GetValue(wv::Hive::LocalMachine, driverKey, "DeviceName");
  ASSERT_TRUE(raw);
  // "VSA000" is six single-byte characters plus one terminator, which makes 7 bytes.
  EXPECT_EQ(raw->data.size(), 7u);

  EXPECT_EQ(harness->Remove(node), STATUS_SUCCESS);
  // Removal deletes the device-list entry but leaves the driver-key values in place.
  EXPECT_FALSE(Store().KeyExists(wv::Hive::LocalMachine, entry));
  // The name stays with the device instance for its next installation.
  EXPECT_EQ(Store().GetString(wv::Hive::LocalMachine, driverKey, "DeviceName"), "VSA000");
}

TEST_F(PnpTest, NameTakenByAnotherInstanceIsSkippedAndAStaleEntryOfTheFreeNameGoes) {
  // Instance 0007 already claims VSA000, so the naming must skip it; instance 0001 gets VSA001
  // even though a leftover entry exists under that name.
  Store().SetString(wv::Hive::LocalMachine, std::string(kClassKey) + "\\0007", "DeviceName", "VSA000");
  Store().SetDword(wv::Hive::LocalMachine, std::string(kDeviceListKey) + "\\VSA001", "Stale", 1);
  auto* node = AddAndStart(DemoBoard(u"0001"));
  EXPECT_EQ(Text(Extension(node)->DeviceName), "VSA001");
  const std::string entry = std::string(kDeviceListKey) + "\\VSA001";
  EXPECT_EQ(Store().GetDword(wv::Hive::LocalMachine, entry, "DriverType"), 1u);
  // The old entry's extra value is gone, so the entry is rebuilt rather than merged into.
  EXPECT_FALSE(Store().GetDword(wv::Hive::LocalMachine, entry, "Stale"));
}

TEST_F(PnpTest, NameAlreadyInTheDriverKeyIsKept) {
  // A name already stored for this instance wins over the first free number, and its device-list
  // entry is created.
  Store().SetString(wv::Hive::LocalMachine, std::string(kClassKey) + "\\0000", "DeviceName", "VSA007");
  auto* node = AddAndStart(DemoBoard());
  EXPECT_EQ(Text(Extension(node)->DeviceName), "VSA007");
  EXPECT_TRUE(Store().KeyExists(wv::Hive::LocalMachine, std::string(kDeviceListKey) + "\\VSA007"));
}

TEST_F(PnpTest, StoredNameOfTheWrongTypeOrSizeIsNotTrusted) {
  const std::string driverKey = std::string(kClassKey) + "\\0000";
  struct Case {
    const char* what;
    wv::RegValue value;
  } cases[] = {
      {"binary", {REG_BINARY, {'V', 0, 'S', 0, 'A', 0, '9', 0, 0, 0}}},
      {"empty text", {REG_SZ, {0}}},
      {"too long", {REG_SZ, std::vector<BYTE>(120, 'A')}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the device list and removing the node each round lets instance 0000 be added again
    // and VSA000 stay free.
    Store().DeleteTree(wv::Hive::LocalMachine, "Software\\TESSARY");
    Store().SetValue(wv::Hive::LocalMachine, driverKey, "DeviceName", c.value);
    auto* node = AddAndStart(DemoBoard());
    EXPECT_EQ(Text(Extension(node)->DeviceName), "VSA000");
    harness->Remove(node);
  }
}

TEST_F(PnpTest, RealBoardWithoutResourcesFailsToStart) {
  ks::BoardConfig config = DemoBoard();
  // This model text makes the board type 4, a real board, so the start fails without resources;
  // the device still exists and answers Open with its error state.
  config.description = u"VSA AD-0004A";
  auto* node = AddAndStart(config, STATUS_INSUFFICIENT_RESOURCES);
  PDEVICE_EXTENSION extension = Extension(node);
  EXPECT_EQ(extension->BoardType, 4);
  EXPECT_EQ(extension->DeviceErrorState, static_cast<ULONG>(VSA_DEVSTATE_NO_RESOURCES));
  KS_HANDLE handle = Handle(node, 100);
  EXPECT_EQ(Open(handle, 100), VSA_DEVSTATE_NO_RESOURCES);
}

TEST_F(PnpTest, StartRecordsPortRangesAndConnectsTheInterruptByItsMode) {
  ks::BoardConfig config = LegacyBoard(u"VSA AD-0004A");
  // The first range fills PortBase1 and each later range writes PortBase2, so three ranges leave
  // 0x300 and 0x500.
  config.ports = {{0x300, 0x20}, {0x400, 0x10}, {0x500, 0x08}};
  // A latched interrupt is expected to connect without sharing and to keep the raw level 11 as its
  // level.
  config.interrupts[0].latched = true;
  config.interrupts[0].rawLevel = 11;
  auto* node = AddAndStart(config);
  PDEVICE_EXTENSION extension = Extension(node);
  EXPECT_EQ(extension->PortBase1, 0x300u);
  EXPECT_EQ(extension->PortLength1, 0x20u);
  EXPECT_EQ(extension->PortBase2, 0x500u);  // a third range overwrites the second
  EXPECT_EQ(extension->ModuleBoard.PortBase2, 0x500u);
  ASSERT_EQ(extension->InterruptConnected, 1);
  EXPECT_FALSE(extension->InterruptObject->ShareVector);
  EXPECT_EQ(extension->InterruptObject->Mode, Latched);
  EXPECT_EQ(extension->InterruptLevel, 11u);  // the raw level
  EXPECT_EQ(extension->DeviceErrorState, 0u);

  // A second board on another instance, with vector 0x62, expects its interrupt to be connected as
  // shareable.
  ks::BoardConfig shared = LegacyBoard(u"VSA AD-0005A", 0x62, u"0001");
  auto* second = AddAndStart(shared);
  EXPECT_TRUE(Extension(second)->InterruptObject->ShareVector);
}

TEST_F(PnpTest, BoardWithPortsButNoInterruptStartsWithErrorState2) {
  ks::BoardConfig config = LegacyBoard(u"VSA AD-0004A");
  // With ports but no interrupt, the start still succeeds and only the error state records what is
  // missing.
  config.interrupts.clear();
  auto* node = AddAndStart(config);
  EXPECT_EQ(Extension(node)->DeviceErrorState, static_cast<ULONG>(VSA_DEVSTATE_NO_INTERRUPT));
}

TEST_F(PnpTest, CapabilitiesQueryAnsweredNotSupportedLeavesThePresetRecord) {
  // The expected values are what the record holds before the bus answers not supported: size 64,
  // version 1, unknown address and UI number, and an unspecified state for the working state.
  auto* node = AddAndStart(DemoBoard());
  const DEVICE_CAPABILITIES& capabilities = Extension(node)->Capabilities;
  EXPECT_EQ(capabilities.Size, 64);
  EXPECT_EQ(capabilities.Version, 1);
  EXPECT_EQ(capabilities.Address, MAXULONG);
  EXPECT_EQ(capabilities.UINumber, MAXULONG);
  EXPECT_EQ(capabilities.DeviceState[PowerSystemWorking], PowerDeviceUnspecified);
}

TEST_F(PnpTest, PciBoardGetsBoardIdAndVersionFromItsConfigurationSpace) {
  ks::BoardConfig config = LegacyBoard(u"VSA AD-0004A");
  // The PCI prefix gives bus code 1, stored as DeviceType; byte 8 of the configuration space
  // becomes BoardID "3".
  config.hardwareId = u"PCI\\VEN_1234&DEV_5678";
  config.pciConfig[8] = 3;
  // The version text is the byte at 0x41 followed by the byte at 0x40, in lowercase hex: 0x0A and
  // 0x01 give "0a01".
  config.pciConfig[0x40] = 0x01;
  config.pciConfig[0x41] = 0x0A;
  auto* node = AddAndStart(config);
  PDEVICE_EXTENSION extension = Extension(node);
  EXPECT_EQ(Store().GetString(wv::Hive::LocalMachine, std::string(kClassKey) + "\\0000", "BoardID"), "3");
  EXPECT_EQ(Store().GetDword(wv::Hive::LocalMachine, std::string(kClassKey) + "\\0000", "DeviceType"), 1u);
  EXPECT_EQ(extension->ModuleBoard.PciConfigByte, 0x01);
  KS_HANDLE handle = Handle(node, 100);
  ASSERT_EQ(Open(handle, 100), VSA_OK);
  DEVICE_PARAM_BLOCK version = Device(handle, IOCTL_VSA_VERSION, DEVICE_PARAM_BLOCK{});
  EXPECT_EQ(version.Result, VSA_OK);
  EXPECT_STREQ(version.VersionText, "0a01");
}

TEST_F(PnpTest, FailedConfigurationReadOrRegistryWriteLeavesItsErrorState) {
  ks::BoardConfig pci = LegacyBoard(u"VSA AD-0004A");
  pci.hardwareId = u"PCI\\VEN_1234";
  // When the configuration-space read fails, the start still succeeds and records the PCI error
  // state.
  pci.pciConfigReadFails = true;
  auto* node = AddAndStart(pci);
  EXPECT_EQ(Extension(node)->DeviceErrorState, static_cast<ULONG>(VSA_DEVSTATE_PCI_CONFIG));
  harness->Remove(node);

  // The failed allocation sets the registry error state, which both Open and BusyState then report
  // on instance 0001.
  ks::PoolFailNext(VSA_TAG_REGISTRY);  // the first value name cannot be built
  node = AddAndStart(DemoBoard(u"0001"));
  EXPECT_EQ(Extension(node)->DeviceErrorState, static_cast<ULONG>(VSA_DEVSTATE_REGISTRY));
  KS_HANDLE handle = Handle(node, 5);
  EXPECT_EQ(Open(handle, 5), VSA_DEVSTATE_REGISTRY);
  EXPECT_EQ(BusyState(handle), VSA_DEVSTATE_REGISTRY);
}

TEST_F(PnpTest, StopOnlyClearsStartedAndAStartAfterItConnectsAgain) {
  auto* node = AddAndStart(LegacyBoard(u"VSA AD-0004A"));
  PDEVICE_EXTENSION extension = Extension(node);
  // Stop clears only Started; the interrupt stays connected, and the next start neither
  // disconnects it nor connects it a second time.
  EXPECT_EQ(harness->SendPnp(node, IRP_MN_STOP_DEVICE), STATUS_SUCCESS);
  EXPECT_EQ(extension->Started, 0);
  EXPECT_EQ(extension->InterruptConnected, 1);
  EXPECT_EQ(harness->Start(node), STATUS_SUCCESS);
  EXPECT_EQ(extension->Started, 1);
  EXPECT_EQ(extension->InterruptConnected, 1);
}

TEST_F(PnpTest, FailedBusMasterSetUpIsReportedAndNotTurnedIntoACleanStart) {
  // Earlier debug lines are dropped so only this start's messages are searched.
  ks::ClearDebugOutput();
  // This model belongs to the ECU generation; with no interrupt its bus-master set-up fails, which
  // is logged while the error state stays at no interrupt.
  ks::BoardConfig config = LegacyBoard(u"VSA EX-0010A");
  config.interrupts.clear();  // no interrupt: error state 2
  auto* node = AddAndStart(config);
  PDEVICE_EXTENSION extension = Extension(node);
  EXPECT_EQ(extension->BoardGeneration, VSA_GENERATION_ECU);
  EXPECT_EQ(extension->DeviceErrorState, static_cast<ULONG>(VSA_DEVSTATE_NO_INTERRUPT));
  bool reported = false;
  for (const std::string& line : ks::DebugOutput())
    reported |= line.find("bus-master set-up failed") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(PnpTest, RegistryNumberIsTakenOnlyWhenItHoldsFourBytes) {
  const std::string path = "Software\\TESSARY\\Settings";
  Store().SetDword(wv::Hive::LocalMachine, path, "BmTransferMode", 1);
  Store().SetBinary(wv::Hive::LocalMachine, path, "Short", "\x01\x02", 2);
  // The values are flushed first so DrvOpenKey sees them.
  Store().Flush();
  HANDLE key = DrvOpenKey(nullptr, u"\\Registry\\Machine\\Software\\TESSARY\\Settings");
  ASSERT_NE(key, nullptr);
  ULONG value = 0xDEAD;
  // DrvQueryValue returns 1 and writes the value only for a four-byte number; a two-byte value or
  // a missing name returns 0 and leaves 0xDEAD as it was.
  EXPECT_EQ(DrvQueryValue(key, u"BmTransferMode", &value), 1u);
  EXPECT_EQ(value, 1u);
  value = 0xDEAD;
  EXPECT_EQ(DrvQueryValue(key, u"Short", &value), 0u);
  EXPECT_EQ(DrvQueryValue(key, u"Missing", &value), 0u);
  EXPECT_EQ(value, 0xDEADu);
  ZwClose(key);
}

// ---- Board identification ----

TEST(BoardIdentification, EveryRowIsFoundByItsOwnTextAndTheDemoRowGives10000) {
  // Each row's text must look up its own type, and every text starts with "VSA ".
  for (const VSA_BOARD_MODEL& model : VsaBoardModels) {
    SCOPED_TRACE(wv::mbcs::Utf16ToUtf8(model.Text));
    EXPECT_EQ(DrvLookupBoardType(model.Text), model.Type);
    EXPECT_EQ(std::u16string(model.Text).rfind(u"VSA ", 0), 0u);
  }
  for (int i = 0; i < VSA_BOARD_MODELS; ++i)
    for (int j = i + 1; j < VSA_BOARD_MODELS; ++j)
      EXPECT_NE(std::u16string(VsaBoardModels[j].Text).rfind(VsaBoardModels[i].Text, 0), 0u)
          << "row " << j << " is caught by row " << i;
  EXPECT_EQ(DrvLookupBoardType(u"VSA Demo Device"), VSA_BOARD_TYPE_DEMO);
  EXPECT_EQ(DrvLookupBoardType(u"VSA EX-0030A PCI Express"), 30);  // text goes on behind the row
  // "VSA Demo" is shorter than the demo row's text "VSA Demo Device", so it matches no row.
  EXPECT_EQ(DrvLookupBoardType(u"VSA Demo"), VSA_BOARD_TYPE_UNKNOWN);
  EXPECT_EQ(DrvBoardGeneration(DrvLookupBoardType(u"Other Maker Board")), VSA_GENERATION_UNKNOWN);
}

TEST(BoardIdentification, TableHoldsTheCodesInTestingOrder) {
  // The 72 codes appear in table order; 26 to 29, 200 and 201 each appear twice, so several texts
  // share one type.
  const USHORT order[VSA_BOARD_MODELS] = {
      16,   0,    5,    18, 8,    1,   17, 2,  3,  4,  6,   7,    500, 502, 503, 1000, 10000, 2000,
      2001, 2002, 2003, 9,  4000, 501, 20, 10, 11, 12, 505, 4001, 13,  14,  506, 15,   507,   508,
      19,   21,   22,   23, 509,  24,  25, 26, 27, 28, 29,  26,   27,  28,  29,  200,  201,   200,
      201,  30,   31,   32, 33,   34,  31, 32, 33, 34, 35,  36,   512, 37,  510, 511,  38};
  for (int i = 0; i < VSA_BOARD_MODELS; ++i) EXPECT_EQ(VsaBoardModels[i].Type, order[i]) << "row " << i;
}

TEST(BoardIdentification, GenerationsAndBusCodes) {
  struct {
    USHORT type;
    USHORT generation;
  } generations[] = {{0, 0},   {9, 0},   {10, 1},  {24, 0},   {26, 1},   {30, 1},   {31, 0},    {35, 1},     {38, 1},
                     {200, 0}, {503, 0}, {505, 1}, {1000, 0}, {2003, 0}, {4001, 1}, {10000, 0}, {39, 0xFFFF}};
  for (auto& g : generations) EXPECT_EQ(DrvBoardGeneration(g.type), g.generation) << g.type;
  struct {
    const char16_t* id;
    SHORT code;
  } buses[] = {{u"PCI\\VEN_1", 1},   {u"PCMCIA\\X", 2},   {u"USB\\X", 3},        {u"ISA\\X", 0}, {u"demo\\X", 5},
               {u"PCIX\\VEN_1", -1}, {u"pci\\VEN_1", -1}, {u"ABCDEFGHIJKL", -1}, {u"PCI", 1}};
  for (auto& b : buses) EXPECT_EQ(DrvGetBusCode(b.id), b.code) << wv::mbcs::Utf16ToUtf8(b.id);
  // Types 10, 20, 21, 30 and 4000 have a bus master; type 11 does not.
  for (USHORT type : {10, 20, 21, 30, 4000}) EXPECT_EQ(DrvHasBusMaster(type), 1u);
  EXPECT_EQ(DrvHasBusMaster(11), 0u);
}

// ---- Power ----

TEST_F(PnpTest, ReturnToD0SetsErrorState7WhichAnOpenClears) {
  auto* node = AddAndStart(DemoBoard());
  KS_HANDLE handle = Handle(node, 42);
  // Entering D0 sets the powered-up error state, which BusyState reports until an Open clears it.
  EXPECT_EQ(harness->SetDevicePower(node, PowerDeviceD0), STATUS_SUCCESS);
  PDEVICE_EXTENSION extension = Extension(node);
  EXPECT_EQ(extension->DevicePowerState, static_cast<ULONG>(PowerDeviceD0));
  EXPECT_EQ(BusyState(handle), VSA_DEVSTATE_POWERED_UP);
  EXPECT_EQ(Open(handle, 42), VSA_OK);
  EXPECT_EQ(BusyState(handle), VSA_OK);
  // Already in D0: the state is set again all the same.
  EXPECT_EQ(harness->SetDevicePower(node, PowerDeviceD0), STATUS_SUCCESS);
  EXPECT_EQ(BusyState(handle), VSA_DEVSTATE_POWERED_UP);
}

TEST_F(PnpTest, SystemSleepMapsToD3AndWorkingMapsToD0) {
  auto* node = AddAndStart(DemoBoard());
  PDEVICE_EXTENSION extension = Extension(node);
  KS_HANDLE handle = Handle(node, 42);
  ASSERT_EQ(Open(handle, 42), VSA_OK);
  // A system sleep state maps to device D3, and no system power request is left held once it
  // completes.
  EXPECT_EQ(harness->SetSystemPower(node, PowerSystemSleeping3), STATUS_SUCCESS);
  EXPECT_EQ(extension->DevicePowerState, static_cast<ULONG>(PowerDeviceD3));
  EXPECT_EQ(extension->HeldSystemPowerRequest, nullptr);
  EXPECT_NE(extension->LegacyBoard, nullptr);  // kept across the sleep
  // Returning to working maps back to D0, which again sets the powered-up state.
  EXPECT_EQ(harness->SetSystemPower(node, PowerSystemWorking), STATUS_SUCCESS);
  EXPECT_EQ(extension->DevicePowerState, static_cast<ULONG>(PowerDeviceD0));
  EXPECT_EQ(BusyState(handle), VSA_DEVSTATE_POWERED_UP);

  // Working while already in D0 goes straight down: no device request is asked for.
  size_t before = harness->BusRequests(node).size();
  EXPECT_EQ(harness->SetSystemPower(node, PowerSystemWorking), STATUS_SUCCESS);
  // Only the one system request reaches the bus.
  EXPECT_EQ(harness->BusRequests(node).size(), before + 1);
}

TEST_F(PnpTest, WaitWakeInD0IsRefused) {
  auto* node = AddAndStart(DemoBoard());
  harness->SetDevicePower(node, PowerDeviceD0);
  // In D0 a wait-wake is refused, yet a query for the same sleep state succeeds.
  EXPECT_EQ(harness->WaitWake(node, PowerSystemSleeping1), STATUS_INVALID_DEVICE_STATE);
  EXPECT_EQ(harness->QueryPower(node, PowerSystemSleeping1), STATUS_SUCCESS);
}

TEST_F(PnpTest, ProgramHostLoadsTheDefaultDemoBoardOnTheWallClock) {
  // A second start while the host runs also succeeds and adds no second board; the single
  // interface shows that.
  ASSERT_EQ(VsaStartDriverHost(), STATUS_SUCCESS);
  EXPECT_EQ(VsaStartDriverHost(), STATUS_SUCCESS);  // already running
  ASSERT_NE(VsaDriverHost(), nullptr);
  auto links = KsListDeviceInterfaces(VSA_INTERFACE_CLASS);
  ASSERT_EQ(links.size(), 1u);
  // This handle is not recorded by the fixture, so it is closed here before the host stops.
  KS_HANDLE handle = KsCreateFile(links[0], 4711);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(Open(handle, 4711), VSA_OK);
  EXPECT_EQ(Close(handle, 4711), VSA_OK);
  KsCloseHandle(handle);
  // Stopping the host clears it and unregisters the interface.
  VsaStopDriverHost();
  EXPECT_EQ(VsaDriverHost(), nullptr);
  EXPECT_TRUE(KsListDeviceInterfaces(VSA_INTERFACE_CLASS).empty());
}

}  // namespace
}  // namespace frame_test
