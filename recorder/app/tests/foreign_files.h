// Foreign files written by hand for the program's tests, as the wave bar's file popup imports
// them: the perspiration meter's text file, a DATASET header with its samples, and a big-endian
// binary file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace wv::apptest {

// A meter text file of `channels` channels in mg/min (title "walk", name "Ito", begun
// 2009/05/07 10:00:00) holding `dataLines` ("time,value,value..."). `model` goes into the
// file-type line.
inline std::string MeterFileText(int channels, const std::vector<std::string>& dataLines,
                                 const std::string& model = "Krt-880") {
  std::string s = "Filetype," + model +
                  "\r\nTitle,walk\r\nName,Ito\r\nDate,2009/05/07\r\nBegin,10:00:00\r\nEnd,10:00:10\r\n"
                  "Time Range,10\r\nComment,\r\nMeasurement Record\r\nTime_Sec";
  for (int c = 1; c <= channels; ++c) s += ",Ch" + std::to_string(c);
  s += "\r\n";
  for (const std::string& line : dataLines) s += line + "\r\n";
  return s;
}

// A meter text file of two channels: 101 lines at 100 ms (0 to 10 s), channel 1 reading
// line % 7, channel 2 0.5.
inline std::string MeterText(const std::string& model = "Krt-880") {
  std::vector<std::string> lines;
  for (int i = 0; i <= 100; ++i) lines.push_back(std::to_string(i / 10.0) + "," + std::to_string(i % 7) + ",0.5");
  return MeterFileText(2, lines, model);
}

// A DATASET header: `lines` (each ended by CR LF) padded with ignored lines to the 19 of the
// first phase, then the range lines ("CH1_1 RANGE=10V" ...) that a "SLOT1_AMP AD_AMP,n" line
// among `lines` announces.
inline std::string DatasetHeader(const std::vector<std::string>& lines, const std::vector<std::string>& ranges = {}) {
  std::string s;
  for (const std::string& line : lines) s += line + "\r\n";
  for (std::size_t i = lines.size(); i < 19; ++i) s += "ID x\r\n";
  for (const std::string& range : ranges) s += range + "\r\n";
  return s;
}

// A DATASET data file: frames of little-endian 16-bit values.
inline std::string DatasetData(const std::vector<std::int16_t>& values) {
  std::string s;
  for (const std::int16_t v : values) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  }
  return s;
}

// What a big-endian binary file holds: its channel range text, rate, scale of every channel in
// millivolts per count, and frames of `channels` values (value(frame, channel)).
struct BinFile {
  std::string range = "0:1";
  float rateHz = 1000.0f;
  float scaleMv = 0.5f;
  int frames = 3000;
  std::int16_t (*value)(int frame, int channel) = [](int f, int c) {
    return static_cast<std::int16_t>((f % 200) / 25 - 4 - c * 3);
  };
};

inline std::string BinFileBytes(const BinFile& file = {}) {
  auto put32 = [](std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  auto bits = [](float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, 4);
    return b;
  };
  const std::size_t n = file.range.size();
  const std::size_t colon = file.range.find(':');
  const int channels =
      colon == std::string::npos
          ? 1
          : std::max(1, std::stoi(file.range.substr(colon + 1)) - std::stoi(file.range.substr(0, colon)) + 1);
  const std::uint32_t m = 40;
  const std::uint32_t samplesAt = static_cast<std::uint32_t>(n + 67 + 59 * channels);
  std::string s(samplesAt, '\0');
  put32(s, 0, samplesAt - 4);
  put32(s, 4, static_cast<std::uint32_t>(n));
  s.replace(8, n, file.range);
  put32(s, 8 + n, m);
  for (int k = 0; k < channels; ++k) put32(s, n + 67 + 59 * k, bits(file.scaleMv));
  put32(s, n + 12 + m, bits(file.rateHz));
  for (int f = 0; f < file.frames; ++f)
    for (int c = 0; c < channels; ++c) {
      const auto v = static_cast<std::uint16_t>(file.value(f, c));
      s += static_cast<char>(v >> 8);
      s += static_cast<char>(v & 0xFF);
    }
  return s;
}

}  // namespace wv::apptest
