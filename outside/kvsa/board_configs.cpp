/*
 * Builds one Plug and Play board configuration per description, in list order. Each board gets an
 * instance from its index, and each non-demo board gets the ISA hardware id, its own 0x20-byte
 * port range and its own interrupt vector.
 */
#include "outside/kvsa/board_configs.h"

namespace kvsa {

std::vector<ks::BoardConfig> BoardConfigs(const std::vector<std::u16string>& descriptions) {
  std::vector<ks::BoardConfig> boards;
  for (size_t index = 0; index < descriptions.size(); ++index) {
    const std::u16string& description = descriptions[index];
    ks::BoardConfig config;
    config.description = description;
    char16_t instance[8] = u"0000";
    // Only the last two digits of the index are kept: index 7 gives "0007" and index 123 gives
    // "0023".
    instance[2] = static_cast<char16_t>(u'0' + index / 10 % 10);
    instance[3] = static_cast<char16_t>(u'0' + index % 10);
    config.instance = instance;
    if (description.rfind(u"VSA Demo Device", 0) != 0) {
      config.hardwareId = u"ISA\\VSA_BOARD";
      config.withResources = true;
      // Index 1 gets ports 0x320 to 0x33F and vector 0x62.
      config.ports = {{static_cast<ULONG>(0x300 + 0x20 * index), 0x20}};
      ks::InterruptResource interrupt;
      interrupt.vector = static_cast<ULONG>(0x61 + index);
      config.interrupts = {interrupt};
    }
    boards.push_back(std::move(config));
  }
  return boards;
}

}  // namespace kvsa
