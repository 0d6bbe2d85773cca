// The simulated boards a description list stands for, as the Plug and Play harness adds them.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/pnp_harness.h"

namespace kvsa {

// The demo board by its description alone; every other older board with a port range and an
// interrupt line of its own. Instances are numbered in list order.
std::vector<ks::BoardConfig> BoardConfigs(const std::vector<std::u16string>& descriptions);

}  // namespace kvsa
