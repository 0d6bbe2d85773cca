// The lines of a multi-line edit: paragraphs end at line breaks (CR LF, or a lone LF) and,
// when the edit wraps, long paragraphs are broken to the width of its text area. The text
// itself never changes: the lines are ranges of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wv::ctl {

struct EditLine {
  std::size_t start = 0;  // first byte shown
  std::size_t end = 0;    // one past the last byte shown (before the line break, if any)
  std::size_t next = 0;   // where the following line starts
  bool wrapped = false;   // broken at the width: the following line goes on the same paragraph
};

// Cumulative extents of a run of text: element i is the width of bytes [0, i + 1); both
// bytes of a double-byte character carry the character's end.
using MeasureRun = std::function<std::vector<int>(std::string_view)>;

// Lays out `text` in lines no wider than `width` pixels. A line breaks after the last blank
// that fits; without one, before the character that does not fit (never inside a CP932
// double-byte character); blanks at a break stay at the end of the line. A line holds at
// least one character. `width` <= 0 breaks at line breaks only.
std::vector<EditLine> LayOutLines(const std::string& text, int width, const MeasureRun& measure);

// The line holding byte `pos`: the last line that starts at or before it. A position at the
// end of a wrapped line is the start of the following one.
std::size_t LineIndexOf(const std::vector<EditLine>& lines, std::size_t pos);

}  // namespace wv::ctl
