// Files of the three foreign formats laid out by hand, for the import tests and the import
// benchmark: the big-endian binary file, the DATASET header with its data file, the meter text.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace wv::files_test {

// A .bin image: range text, rate offset m, scales, rate and frames of samples.
struct BinFile {
  std::string range = "0:3";
  std::int32_t m = 40;  // the rate between the head and the channel records
  std::vector<float> scales = {0.5f, 1.0f, 0.01f, 0.0f};
  float rateHz = 1000.0f;
  int frames = 10;
  int extraBytes = 0;     // a tail shorter than a frame
  std::int32_t gap = 16;  // bytes between the rate and the samples
  std::int32_t forcedL = -1;

  static void Put32(std::string& s, std::size_t at, std::uint32_t v) {
    if (s.size() < at + 4) s.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
  }
  int Channels() const { return static_cast<int>(scales.size()); }
  std::int32_t L() const {
    const auto n = static_cast<std::int32_t>(range.size());
    return forcedL >= 0 ? forcedL : std::max(n + 12 + m + 4, n + 67 + 59 * Channels()) + gap - 4;
  }
  static std::int16_t Sample(int frame, int channel) {
    return static_cast<std::int16_t>(frame * 100 - channel * 7 - 300);
  }
  std::string Bytes() const {
    std::string s(32, '\0');
    const std::size_t n = range.size();
    Put32(s, 0, static_cast<std::uint32_t>(L()));
    Put32(s, 4, static_cast<std::uint32_t>(n));
    s.replace(8, n, range);
    Put32(s, 8 + n, static_cast<std::uint32_t>(m));
    for (int k = 0; k < Channels(); ++k) {
      Put32(s, n + 67 + 59 * k, std::bit_cast<std::uint32_t>(scales[k]));
      Put32(s, n + 71 + 59 * k, std::bit_cast<std::uint32_t>(123.0f));  // the unused second float
    }
    Put32(s, n + 12 + m, std::bit_cast<std::uint32_t>(rateHz));
    if (forcedL < 0) s.resize(static_cast<std::size_t>(L()) + 4, '\0');
    for (int f = 0; f < frames; ++f)
      for (int c = 0; c < Channels(); ++c) {
        const auto v = static_cast<std::uint16_t>(Sample(f, c));
        s += static_cast<char>(v >> 8);
        s += static_cast<char>(v & 0xFF);
      }
    s.append(static_cast<std::size_t>(extraBytes), '\x7F');
    return s;
  }
};

// Ignored lines that fill the DATASET header's first phase of 19 lines, so the range lines follow it.
inline std::string DatasetPadding(int lines) {
  std::string s;
  for (int i = 0; i < lines; ++i) s += "ID x\r\n";
  return s;
}
// A DATASET header of `series` series (the first two named, in V and mV) of `samples` each.
inline std::string DatasetHeader(int series, int samples) {
  return "DATASET x\r\nSERIES a,b\r\nNUM_SERIES " + std::to_string(series) + "\r\nNUM_SAMPS " +
         std::to_string(samples) +
         "\r\nRATE 1000\r\nVERT_UNITS V,mV\r\nSLOPE 1,2\r\nY_OFFSET 0,3\r\n"
         "SLOT1_AMP AD_AMP,1\r\n" +
         DatasetPadding(10) + "CH1_1 RANGE=5V\r\n";
}
// Its data file: frames of `series` little-endian values, value(f, c).
template <class Value>
std::string DatasetData(int series, int samples, Value value) {
  std::string s;
  for (int f = 0; f < samples; ++f)
    for (int c = 0; c < series; ++c) {
      const auto v = static_cast<std::uint16_t>(value(f, c));
      s += static_cast<char>(v & 0xFF);
      s += static_cast<char>(v >> 8);
    }
  return s;
}

// A meter file: its parts as lines, joined with CR LF.
struct MeterFile {
  std::vector<std::string> head = {"Filetype,Krt-880", "Title,Run 1",  "Name,Tanaka",        "Date,2008-07-01",
                                   "Begin,09:30:00",   "End,09:31:00", "Time Range,00:01:00"};
  std::vector<std::string> comment = {"Comment,before exercise", ""};
  std::vector<std::string> events = {"Event Markers", "Comment,Time", "start,0.25", "sweat,10.5", "start,30"};
  std::string columns = "Time_Sec,Ch1,Ch2,Ch3";
  std::vector<std::string> data;
  std::string lineEnd = "\r\n";

  MeterFile() {
    for (int i = 0; i <= 600; ++i) data.push_back(Row(i));
  }
  static std::string Row(int i) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f,%.2f,%.2f,%.2f", i * 0.1, i * 0.01, 1.5, -0.25 * (i % 4));
    return text;
  }
  std::string Bytes() const {
    std::string s;
    auto add = [&](const std::vector<std::string>& lines) {
      for (const auto& l : lines) s += l + lineEnd;
    };
    add(head);
    add(comment);
    add(events);
    s += "Measurement Record" + lineEnd + columns + lineEnd;
    add(data);
    return s;
  }
};

// Eight channels at 100 Hz for 2,000 s: 200,001 lines, about 11 MB.
inline MeterFile LargeMeterFile() {
  MeterFile file;
  file.columns = "Time_Sec,Ch1,Ch2,Ch3,Ch4,Ch5,Ch6,Ch7,Ch8";
  file.events.clear();
  file.data.clear();
  char row[160];
  for (int i = 0; i <= 200000; ++i) {
    std::snprintf(row, sizeof row, "%.2f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f", i * 0.01, (i % 1000) * 0.001, 0.5,
                  0.5, 0.5, 0.5, 0.5, 0.5, 1.0);
    file.data.push_back(row);
  }
  return file;
}

}  // namespace wv::files_test
