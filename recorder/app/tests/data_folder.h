// The folder C:\data on the emulated drive that the program's tests keep their files in: a
// file's Windows path there, and its bytes written and read.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/files.h"

namespace wv::apptest {

inline std::string DataPath(const std::string& name) { return "C:\\data\\" + name; }

inline void WriteDataFile(const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(*wv::ToLinuxPath("C:\\data"));
  std::ofstream(*wv::ToLinuxPath(DataPath(name)), std::ios::binary) << bytes;
}

inline std::string ReadDataFile(const std::string& name) {
  std::ifstream in(*wv::ToLinuxPath(DataPath(name)), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace wv::apptest
