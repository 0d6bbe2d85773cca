/*
 * Splits text into paragraphs at each LF, then breaks each paragraph into lines of at most `width`
 * pixels using the cumulative extents the caller's measure returns. LineIndexOf maps a byte
 * position back to a line by binary search over the line starts.
 */
#include "platform/controls/edit_lines.h"

#include <algorithm>

#include "platform/base/mbcs.h"

namespace wv::ctl {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

// Breaks one paragraph, text[b, e), that is followed by a line break ending at `after`.
void LayOutParagraph(const std::string& text, std::size_t b, std::size_t e, std::size_t after, int width,
                     const MeasureRun& measure, std::vector<EditLine>& out) {
  // An empty paragraph still yields one empty line.
  if (width <= 0 || b == e) {
    out.push_back(EditLine{b, e, after, false});
    return;
  }
  const std::vector<int> extents = measure(std::string_view(text).substr(b, e - b));
  // Width of text[b, i).
  const auto x = [&](std::size_t i) { return i == b ? 0 : extents[i - b - 1]; };
  std::size_t start = b;
  // Each pass emits one wrapped line. Example: at 10 px per character, width 50, paragraph "ab
  // cdef": e is the first character that does not fit, and the walk back stops after the blank. So
  // "ab " becomes a line and "cdef" (40 px) is left for the last line.
  while (x(e) - x(start) > width) {
    std::size_t i = start;  // the first character that does not fit
    while (i < e) {
      // Steps a whole character, so a double-byte character is never split. It is clamped so a
      // lead byte at the paragraph end cannot step past e.
      const std::size_t n = std::min(std::max<std::size_t>(1, mbcs::CharLength(text, i)), e - i);
      if (x(i + n) - x(start) > width) break;
      i += n;
    }
    std::size_t brk;
    if (Blank(text[i])) {
      brk = i;
      while (brk < e && Blank(text[brk])) ++brk;  // the blanks hang at the line's end
    } else {
      brk = i;
      while (brk > start && !Blank(text[brk - 1])) --brk;
      if (brk == start) brk = i;  // one long word: break inside it, between characters
      // The first character alone is wider than width, so it is taken anyway and every pass
      // advances.
      if (brk == start) brk = start + std::min(std::max<std::size_t>(1, mbcs::CharLength(text, start)), e - start);
    }
    // Blanks that run to the paragraph end stay on its final line instead of making an empty one.
    if (brk >= e) break;
    out.push_back(EditLine{start, brk, brk, true});
    start = brk;
  }
  out.push_back(EditLine{start, e, after, false});
}

}  // namespace

std::vector<EditLine> LayOutLines(const std::string& text, int width, const MeasureRun& measure) {
  std::vector<EditLine> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); i += std::max<std::size_t>(1, mbcs::CharLength(text, i))) {
    if (text[i] != '\n') continue;
    // A CR right before the LF is left out of the line's end, while next still skips past both.
    const std::size_t end = (i > start && text[i - 1] == '\r') ? i - 1 : i;
    LayOutParagraph(text, start, end, i + 1, width, measure, lines);
    start = i + 1;
  }
  // The text after the last LF is always laid out, so the result holds at least one line.
  LayOutParagraph(text, start, text.size(), text.size(), width, measure, lines);
  return lines;
}

std::size_t LineIndexOf(const std::vector<EditLine>& lines, std::size_t pos) {
  const auto it =
      std::upper_bound(lines.begin(), lines.end(), pos, [](std::size_t p, const EditLine& l) { return p < l.start; });
  // An empty vector, or a position before the first start, gives 0.
  return it == lines.begin() ? 0 : static_cast<std::size_t>(it - lines.begin() - 1);
}

}  // namespace wv::ctl
