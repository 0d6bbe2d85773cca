/*
 * Turns LOGFONT requests into shared, cached font instances and their glyph masks. A face name is
 * first mapped to a font file, through a fixed table of names or through fontconfig, and the
 * answer is cached per name. Each file is opened once as a FreeType face shared by every instance
 * that uses it, so every FreeType call on a face goes through one global mutex. FontInstance::Get
 * derives the em size and metrics and caches instances by file, em sizes and style flags; glyphs
 * are rendered on first request and kept per instance under the instance's own mutex, and
 * DecodeCp932 gives the code points those caches are keyed by.
 */
#include "platform/gdi/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/base/mbcs.h"

namespace wv::gdi {
namespace {

// One lock for all FreeType work. Faces are shared between instances of different sizes, and
// rendering resizes the face before each glyph.
std::mutex& FreeTypeMutex() {
  static std::mutex m;
  return m;
}

FT_Library Library() {
  // Initialised once on first use. A failed init leaves the library null.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  return lib;
}

// Returns fontconfig's best file for a family. Because the match can be a substitute, *found is
// set only when the matched family equals the request, ignoring case.
std::string FontconfigFile(const char* family, bool* found) {
  static std::mutex m;
  std::lock_guard lock(m);
  *found = false;
  // fontconfig is initialised once, inside this function's lock.
  static const bool initialised = [] {
    FcInit();
    // Releases fontconfig's configuration and caches at exit (leak checkers look there).
    std::atexit([] { FcFini(); });
    return true;
  }();
  (void)initialised;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pat) return {};
  // The configuration and default substitutions are applied before matching, as fontconfig
  // requires.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    FcChar8* matchedFamily = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
      *found = wv::mbcs::EqualsNoCase(reinterpret_cast<char*>(matchedFamily), family);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return file;
}

}  // namespace

// Results are cached per name. The resolution itself runs outside the lock, so two threads may
// resolve the same name at once; both store the same answer.
std::string ResolveFontFile(const std::string& cp932Face, bool* fixedPitch) {
  static std::mutex m;
  static std::map<std::string, std::pair<std::string, bool>> resolved;
  {
    std::lock_guard lock(m);
    if (auto r = resolved.find(cp932Face); r != resolved.end()) {
      if (fixedPitch) *fixedPitch = r->second.second;
      return r->second.first;
    }
  }
  static const std::map<std::string, std::pair<const char*, bool>> known = {
      {"ＭＳ ゴシック", {"IPAGothic", true}},     {"MS Gothic", {"IPAGothic", true}},
      {"ＭＳ 明朝", {"IPAGothic", true}},         {"Courier New", {"IPAGothic", true}},
      {"Terminal", {"IPAGothic", true}},          {"FixedSys", {"IPAGothic", true}},
      {"ＭＳ Ｐゴシック", {"IPAPGothic", false}}, {"MS PGothic", {"IPAPGothic", false}},
      {"MS UI Gothic", {"IPAPGothic", false}},    {"MS Shell Dlg", {"IPAPGothic", false}},
      {"MS Shell Dlg 2", {"IPAPGothic", false}},  {"MS Sans Serif", {"IPAPGothic", false}},
      {"System", {"IPAPGothic", false}},          {"Arial", {"IPAPGothic", false}},
      {"Tahoma", {"IPAPGothic", false}},          {"", {"IPAPGothic", false}}};
  // Known names are compared as the CP932 bytes the programs pass.
  auto it = known.find(cp932Face);
  const std::string utf8Face = mbcs::Cp932ToUtf8(cp932Face);
  // Table names use their mapped family. Other names go to fontconfig in UTF-8.
  const char* family = it != known.end() ? it->second.first : utf8Face.c_str();
  bool fixed = it != known.end() ? it->second.second : false;
  bool found = false;
  std::string file = FontconfigFile(family, &found);
  // Only a name outside the table falls back to proportional IPAPGothic when fontconfig has no
  // exact family; table names keep whatever file fontconfig matched.
  if (!found && it == known.end()) {
    file = FontconfigFile("IPAPGothic", &found);
    fixed = false;
  }
  if (fixedPitch) *fixedPitch = fixed;
  std::lock_guard lock(m);
  resolved[cp932Face] = {file, fixed};
  return file;
}

struct FontInstance::Impl {
  FT_Face face = nullptr;  // shared per font file, used under FreeTypeMutex()
  bool bold = false;
  int emX = 12, emY = 12;
};

namespace {

// One FreeType face per font file for the whole run.
FT_Face FaceForFile(const std::string& file) {
  // Failed opens are cached as null so they are not retried, and an empty file name gives null.
  static std::map<std::string, FT_Face> faces;
  std::lock_guard lock(FreeTypeMutex());
  if (auto it = faces.find(file); it != faces.end()) return it->second;
  FT_Face face = nullptr;
  if (file.empty() || FT_New_Face(Library(), file.c_str(), 0, &face) != 0) face = nullptr;
  faces.emplace(file, face);
  return face;
}

}  // namespace

FontInstance::~FontInstance() = default;

std::shared_ptr<FontInstance> FontInstance::Get(const LOGFONT& lf) {
  static std::mutex cacheMutex;
  static std::map<std::tuple<std::string, int, int, bool, bool, bool, bool>, std::shared_ptr<FontInstance>> cache;

  const std::string faceCp932 = mbcs::CopyFromField(lf.lfFaceName);
  bool fixed = false;
  // Instances are keyed by file, not by face name, so names that resolve to the same file share
  // one instance.
  const std::string file = ResolveFontFile(faceCp932, &fixed);
  const bool bold = lf.lfWeight >= FW_SEMIBOLD;
  FT_Face face = FaceForFile(file);

  // Cell height (lfHeight > 0) or character height (lfHeight < 0) to the em size.
  double cellPerEm = 1.0;
  // The cell height of the face in ems, from its ascender and descender. For example, an ascender
  // of 1000 and a descender of -200 at 1000 units give 1.2, so lfHeight 24 gives an emY of 20;
  // lfHeight 0 keeps 12.
  if (face && face->units_per_EM)
    cellPerEm = static_cast<double>(face->ascender - face->descender) / face->units_per_EM;
  int emY = 12;
  if (lf.lfHeight < 0)
    emY = -lf.lfHeight;
  else if (lf.lfHeight > 0)
    emY = std::max(1, static_cast<int>(std::lround(lf.lfHeight / cellPerEm)));
  // lfWidth is the average character width: half the em for these Japanese faces.
  int emX = lf.lfWidth > 0 ? lf.lfWidth * 2 : emY;
  emY = std::clamp(emY, 1, 2000);
  emX = std::clamp(emX, 1, 4000);

  std::lock_guard cacheLock(cacheMutex);
  auto key = std::make_tuple(file, emX, emY, bold, lf.lfItalic != 0, lf.lfUnderline != 0, lf.lfStrikeOut != 0);
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  // The constructor is private, so the instance is built with new rather than make_shared.
  auto inst = std::shared_ptr<FontInstance>(new FontInstance);
  inst->impl_ = std::make_unique<Impl>();
  inst->impl_->face = face;
  inst->impl_->bold = bold;
  inst->impl_->emX = emX;
  inst->impl_->emY = emY;
  inst->fixedPitch = fixed;
  inst->weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  inst->italic = lf.lfItalic;
  inst->underline = lf.lfUnderline;
  inst->strikeOut = lf.lfStrikeOut;
  inst->faceName = faceCp932;
  inst->fontFile = file;
  if (face) {
    const double scale = static_cast<double>(emY) / face->units_per_EM;
    inst->ascent = static_cast<int>(std::lround(face->ascender * scale));
    inst->descent = static_cast<int>(std::lround(-face->descender * scale));
  } else {
    // Without a face, seven eighths of the em goes above the baseline: an emY of 12 gives an
    // ascent of 10 and a descent of 2.
    inst->ascent = emY * 7 / 8;
    inst->descent = emY - inst->ascent;
  }
  // A requested cell height is the height the font reports.
  if (lf.lfHeight > 0) inst->descent = std::max(0, lf.lfHeight - inst->ascent);
  inst->height = inst->ascent + inst->descent;
  inst->internalLeading = std::max(0, inst->height - emY);
  // Half the em, rounded up: emX 13 gives 7.
  inst->aveCharWidth = (emX + 1) / 2;
  inst->maxCharWidth = emX;
  cache.emplace(key, inst);
  return inst;
}

int FontInstance::EmHeight() const { return impl_->emY; }
int FontInstance::EmWidth() const { return impl_->emX; }
bool FontInstance::Bold() const { return impl_->bold; }

// Loads and renders one glyph: grey levels with light hinting, or whole pixels with full
// hinting (crisp). Called under the instance's mutex.
Glyph FontInstance::Render(char32_t ch, bool crisp) {
  Glyph g;
  FT_Face face = impl_->face;
  if (face) {
    std::lock_guard ftLock(FreeTypeMutex());
    // The size is set on every render because the face is shared by instances of other sizes.
    FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(impl_->emX), static_cast<FT_UInt>(impl_->emY));
    FT_UInt index = FT_Get_Char_Index(face, ch);
    // A character the face lacks is drawn as '?', except the space.
    if (index == 0 && ch != U' ') index = FT_Get_Char_Index(face, U'?');
    if (FT_Load_Glyph(face, index, crisp ? FT_LOAD_TARGET_MONO : FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
      FT_GlyphSlot slot = face->glyph;
      if (impl_->bold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(32, impl_->emY * 64 / 24));
      if (FT_Render_Glyph(slot, crisp ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = slot->bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.alpha.resize(static_cast<std::size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y)
          for (int x = 0; x < g.width; ++x) {
            // Mono bitmaps pack 8 pixels per byte, high bit first; each pixel is expanded to 0 or
            // 255.
            const unsigned char* row = bm.buffer + y * bm.pitch;
            g.alpha[static_cast<std::size_t>(y) * g.width + x] =
                crisp ? (((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0) : row[x];
          }
      }
      // The advance is rounded from 26.6 fixed point: 780 gives 812 >> 6 = 12.
      g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    }
  }
  // When there is no face or no advance, codes below 0x100 and half-width katakana get half the em
  // and everything else the full em; character 0 keeps 0.
  if (g.advance == 0 && ch != 0) g.advance = ch < 0x100 || (ch >= 0xFF61 && ch <= 0xFF9F) ? impl_->emX / 2 : impl_->emX;
  return g;
}

const Glyph& FontInstance::GetGlyph(char32_t ch) {
  std::lock_guard lock(mutex_);
  auto it = glyphs_.find(ch);
  if (it != glyphs_.end()) return it->second;
  // The returned reference stays valid after later inserts, since unordered_map does not move its
  // elements.
  return glyphs_.emplace(ch, Render(ch, false)).first->second;
}

const Glyph& FontInstance::GetCrispGlyph(char32_t ch) {
  // GetGlyph takes and releases mutex_ before it is locked here, because the mutex is not
  // recursive.
  const int advance = GetGlyph(ch).advance;  // the layout of the grey glyphs is kept
  std::lock_guard lock(mutex_);
  auto it = crispGlyphs_.find(ch);
  if (it != crispGlyphs_.end()) return it->second;
  Glyph g = Render(ch, true);
  g.advance = advance;
  return crispGlyphs_.emplace(ch, std::move(g)).first->second;
}

std::u32string DecodeCp932(const char* text, std::size_t length) {
  std::u32string out;
  out.reserve(length);
  std::size_t i = 0;
  while (i < length) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
    } else if (b >= 0xA1 && b <= 0xDF) {
      out.push_back(0xFF61 + (b - 0xA1));
      ++i;
    } else {
      // Double-byte run: convert the whole run at once.
      std::size_t j = i;
      while (j < length) {
        const auto c = static_cast<unsigned char>(text[j]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) break;
        // A lead byte takes its trail byte as well, which may lie in a single-byte range. A lead
        // byte at the very end is taken alone.
        j += (mbcs::IsLeadByte(c) && j + 1 < length) ? 2 : 1;
      }
      const std::u16string u16 = mbcs::Cp932ToUtf16(std::string_view(text + i, j - i));
      for (std::size_t k = 0; k < u16.size(); ++k) {
        char32_t c = u16[k];
        // Surrogate pairs from the UTF-16 conversion are joined into one code point.
        if (c >= 0xD800 && c < 0xDC00 && k + 1 < u16.size()) {
          c = 0x10000 + ((c - 0xD800) << 10) + (u16[k + 1] - 0xDC00);
          ++k;
        }
        out.push_back(c);
      }
      i = j;
    }
  }
  return out;
}

}  // namespace wv::gdi
