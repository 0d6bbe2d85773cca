// A recording port space installed for one test, with a readable list of the accesses.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/kernel/kernel_host.h"

struct PortStep {
  char kind;             // 'W' write, 'R' read
  std::uint32_t offset;  // from the board's port base
  int width;             // bytes
  std::uint32_t value;   // written, or answered to the read
  bool operator==(const PortStep&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PortStep& s) {
  return out << s.kind << s.width << "(+" << s.offset << ", 0x" << std::hex << s.value << std::dec << ")";
}

class PortRecorder {
 public:
  explicit PortRecorder(std::uint32_t base) : base_(base) { ks::SetPortSpace(&space_); }
  ~PortRecorder() { ks::SetPortSpace(nullptr); }
  PortRecorder(const PortRecorder&) = delete;
  PortRecorder& operator=(const PortRecorder&) = delete;

  void Queue(std::uint32_t offset, std::initializer_list<std::uint32_t> values) {
    for (std::uint32_t v : values) space_.QueueRead(base_ + offset, v);
  }
  void Set(std::uint32_t offset, std::uint32_t value) { space_.SetValue(base_ + offset, value); }
  void Clear() { space_.ClearLog(); }

  std::vector<PortStep> Steps() const {
    std::vector<PortStep> steps;
    for (const auto& a : space_.Log()) steps.push_back({a.write ? 'W' : 'R', a.port - base_, a.width, a.value});
    return steps;
  }
  std::size_t Count(char kind, std::uint32_t offset) const {
    std::size_t n = 0;
    for (const auto& s : Steps())
      if (s.kind == kind && s.offset == offset) ++n;
    return n;
  }

  // On a command-port board (function command at +0x30, its data at +0x34 and +0x36): the
  // data words written after each write of `command`, one list per write (empty for a
  // command without data).
  std::vector<std::vector<std::uint32_t>> CommandData(std::uint32_t command) const {
    std::vector<std::vector<std::uint32_t>> found;
    const auto steps = Steps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].kind != 'W' || steps[i].offset != kCommandPort || steps[i].value != command) continue;
      std::vector<std::uint32_t> data;
      for (std::size_t j = i + 1; j < steps.size() && steps[j].kind == 'W' && steps[j].offset >= kCommandPort + 4 &&
                                  steps[j].offset <= kCommandPort + 6;
           ++j)
        data.push_back(steps[j].value);
      found.push_back(data);
    }
    return found;
  }

  ks::RecordingPortSpace space_;

 private:
  static constexpr std::uint32_t kCommandPort = 0x30;
  std::uint32_t base_;
};
