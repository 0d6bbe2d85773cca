// Fonts: face names resolved through fontconfig, glyphs rendered by FreeType and cached.
//
// The Japanese face names the programs ask for map onto the installed IPA Gothic fonts:
// "ＭＳ ゴシック" (fixed pitch) to IPAGothic; "ＭＳ Ｐゴシック", "MS UI Gothic" and
// "MS Shell Dlg" (proportional) to IPAPGothic. Any other name is asked of fontconfig and
// falls back to IPAPGothic.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/wingdi.h"

namespace wv::gdi {

struct Glyph {
  int width = 0, height = 0;  // of the alpha mask
  int left = 0, top = 0;      // mask origin relative to the pen position on the baseline (top is up)
  int advance = 0;            // pixels
  std::vector<std::uint8_t> alpha;
};

class FontInstance {
 public:
  // One instance per distinct face, pixel size and weight; shared by every font object.
  static std::shared_ptr<FontInstance> Get(const LOGFONT& logFont);
  ~FontInstance();

  const Glyph& GetGlyph(char32_t ch);
  // The glyph hinted to whole pixels and drawn without grey levels, with the advance of
  // GetGlyph. Small text turned by quarter turns uses it: grey anti-aliased strokes of a
  // 12 px face, turned on their side, read as a grey smear.
  const Glyph& GetCrispGlyph(char32_t ch);
  int Advance(char32_t ch) { return GetGlyph(ch).advance; }
  // The em size in pixels.
  int EmHeight() const;
  int EmWidth() const;
  bool Bold() const;

  int ascent = 0, descent = 0, height = 0, internalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0;
  int weight = FW_NORMAL;
  bool fixedPitch = false;
  bool italic = false, underline = false, strikeOut = false;
  std::string faceName;  // CP932, as GetTextFace reports it
  std::string fontFile;  // where the glyphs come from

  struct Impl;

 private:
  FontInstance() = default;
  Glyph Render(char32_t ch, bool crisp);
  std::unique_ptr<Impl> impl_;
  std::mutex mutex_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_map<char32_t, Glyph> crispGlyphs_;
};

// CP932 bytes to code points (fast for ASCII and half-width katakana).
std::u32string DecodeCp932(const char* text, std::size_t length);

// The font file chosen for a face name (for tests and diagnostics).
std::string ResolveFontFile(const std::string& cp932FaceName, bool* fixedPitch);

}  // namespace wv::gdi
