// Settings of the perspiration meter's serial link that the settings store keeps.
#pragma once

struct WvSerialPortSettings {
  int portIndex = 2;  // 0 "COM1" .. 9 "COM10"; default "COM3"
};
