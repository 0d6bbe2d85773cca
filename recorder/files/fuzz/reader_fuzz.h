// The harness the file readers' fuzz targets share: a small published recorder made once, the
// input written to a file on the emulated drive and opened as the reader opens it, message
// boxes answered with their default button.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/base/files.h"
#include "platform/base/msgbox.h"
#include "recorder/core/published.h"
#include "recorder/core/testing/published_core.h"
#include "recorder/files/index_data.h"

namespace wv::files::fuzz {

inline constexpr std::int64_t kMemoryBytes = 512 * 1024;
// A small sample memory for the readers that fill it: every path of the reader (the memory check
// included) is reached with it, and a header claiming the whole memory costs little per input.
inline constexpr std::int64_t kSmallMemoryBytes = 128 * 1024;

struct Recorder {
  explicit Recorder(std::int64_t memoryBytes) {
    if (core.Publish(memoryBytes) != 1) std::abort();
    core.MakeRecord({0, 2, 5}, 1000, 15);
    g_pIndexData = &indexData;
    indexData.Reset();
  }
  WvPublishedCore core;
  CWvIndexDataFunc indexData;
};

// The message boxes of one input, each answered with its default button. Made anew for every
// input, so that the boxes an input showed are forgotten with it: boxes kept from input to input
// would look like a leak to the fuzzing engine, which then checks for leaks after every input.
struct QuietBoxes {
  wv::ScriptedMessageBoxes boxes{[](const std::string&) {}};
};

// The recorder of the process, made at the first call with that call's sample memory size.
inline Recorder& TheRecorder(std::int64_t memoryBytes = kMemoryBytes) {
  static Recorder recorder(memoryBytes);
  return recorder;
}

// Writes the input to a file and runs `read` on it opened with `flags`; file errors end the
// input as they end the operation. The file is named after the process, so that fuzzers run side
// by side on one drive (several targets, or the workers of one) never read each other's input.
template <class File, class Read>
void RunOnFile(const std::uint8_t* data, std::size_t size, UINT flags, Read read) {
  static const std::string path = [] {
    const std::string folder = *wv::ToLinuxPath("C:\\fuzz");
    std::filesystem::create_directories(folder);
    return "C:\\fuzz\\input-" + std::to_string(::getpid()) + ".bin";
  }();
  {
    std::ofstream out(*wv::ToLinuxPath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    File file(path.c_str(), flags);
    read(file);
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
  }
}

}  // namespace wv::files::fuzz
