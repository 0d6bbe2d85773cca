// The VERSIONINFO resource: its model as the script gives it, and the binary block (the layout
// Windows gives a version resource) that the program file carries for GetFileVersionInfo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace wv::rc {

// A BLOCK (children, no value) or a VALUE (text, or 16-bit words).
struct VersionNode {
  std::string key;  // UTF-8
  bool isValue = false;
  bool isText = false;
  std::u16string text;      // without its terminator
  std::vector<WORD> words;  // a binary value such as "Translation", 0x411, 1200
  std::vector<VersionNode> children;
};

struct VersionResource {
  DWORD fileVersion[2] = {0, 0};  // most and least significant halves
  DWORD productVersion[2] = {0, 0};
  DWORD fileFlagsMask = 0;
  DWORD fileFlags = 0;
  DWORD fileOs = 0;
  DWORD fileType = 0;
  DWORD fileSubtype = 0;
  std::vector<VersionNode> blocks;
};

// The "VS_VERSION_INFO" block with its fixed part and every BLOCK and VALUE of the script.
std::vector<std::uint8_t> BuildVersionBlock(const VersionResource& resource);

}  // namespace wv::rc
