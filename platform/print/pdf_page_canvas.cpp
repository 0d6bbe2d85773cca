/*
 * Draws GDI-style page content (strokes, solid and hatched fills, ellipses, rounded rectangles,
 * text and images) onto a cairo context. BeginPage scales pixel coordinates to points and EndPage
 * restores, so every drawing call belongs between the two. Each shape builds a path, fills and
 * strokes it with preserve, then discards it. Fonts are FreeType faces cached per file and style.
 * Without colour, every colour is turned to grey with 30/59/11 weights.
 */
#include "platform/print/pdf_page_canvas.h"

#include <cairo/cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/gdi/wingdi.h"

#include <cmath>
#include <cstdint>
#include <mutex>

namespace wv::print {
namespace {

// One library shared by all canvases, initialised on the first call; if initialisation fails it
// stays null.
FT_Library FreeType() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  return library;
}

// Guards face creation and release on the shared library, which can come from different canvases.
std::mutex& FreeTypeMutex() {
  static std::mutex m;
  return m;
}

// Only the key's address identifies the user data; its contents are unused.
const cairo_user_data_key_t kFaceKey{};

// cairo calls this when the font face is destroyed, so the FreeType face lives exactly as long as
// the cairo face.
void ReleaseFace(void* face) {
  std::lock_guard lock(FreeTypeMutex());
  FT_Done_Face(static_cast<FT_Face>(face));
}

// COLORREF keeps red in the low byte: shift 0 is red, 8 green, 16 blue. Example: 0x0000FF gives
// red 1.0.
double Channel(COLORREF c, int shift) { return ((c >> shift) & 0xFF) / 255.0; }

// Encodes one code point as 1 to 4 UTF-8 bytes. Example: U+3042 needs three bytes, E3 81 82.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A closed path along an ellipse inscribed in [l, r) x [t, b) (through the pixel centres of
// the outline), or a quarter of it at a corner.
void EllipseArc(cairo_t* cr, double cx, double cy, double rx, double ry, double from, double to) {
  // The unit circle is scaled to the radii inside save/restore, so the path lands in page space
  // without changing the stroke width. Clamping to 0.01 keeps the matrix invertible for a zero
  // radius. cairo_arc joins from the current point with a line, so RoundRect's corners form one
  // outline.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
  cairo_arc(cr, 0, 0, 1, from, to);
  cairo_restore(cr);
}

}  // namespace

PdfPageCanvas::PdfPageCanvas(cairo_t* cr, double pointsPerPixelX, double pointsPerPixelY, bool color)
    : cr_(cr), scaleX_(pointsPerPixelX), scaleY_(pointsPerPixelY), color_(color) {}

// Ends a page left open so cairo's save and restore stay balanced, then drops the cached faces,
// which releases their FreeType faces.
PdfPageCanvas::~PdfPageCanvas() {
  if (inPage_) EndPage();
  for (auto& [key, face] : faces_) cairo_font_face_destroy(face.cairo);
}

// From here on, coordinates are pixels. clip_ is emptied because EndPage's restore drops any clip.
void PdfPageCanvas::BeginPage() {
  cairo_save(cr_);
  cairo_scale(cr_, scaleX_, scaleY_);
  clip_.clear();
  inPage_ = true;
}

void PdfPageCanvas::EndPage() {
  cairo_restore(cr_);
  inPage_ = false;
}

void PdfPageCanvas::SetColor(COLORREF c) {
  double r = Channel(c, 0), g = Channel(c, 8), b = Channel(c, 16);
  // Example: pure red becomes grey 0.30.
  if (!color_) r = g = b = 0.30 * r + 0.59 * g + 0.11 * b;
  cairo_set_source_rgb(cr_, r, g, b);
}

// An unchanged list of rectangles is skipped. Otherwise the clip is reset first, because
// cairo_clip only narrows, and then set to the union of the rectangles.
void PdfPageCanvas::Clip(const std::vector<RECT>& rects) {
  if (rects.size() == clip_.size() &&
      std::equal(rects.begin(), rects.end(), clip_.begin(), [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
      }))
    return;
  clip_ = rects;
  cairo_reset_clip(cr_);
  cairo_new_path(cr_);
  for (const RECT& r : rects) cairo_rectangle(cr_, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr_);
}

// Fills the current path and keeps it, so a stroke can follow. A negative hatch means a solid
// fill. An opaque background is painted under the hatch, and hatch pixels that are off stay
// transparent.
void PdfPageCanvas::FillPath(const gdi::PageFill& fill) {
  if (fill.hatch < 0) {
    SetColor(fill.color);
    cairo_fill_preserve(cr_);
    return;
  }
  if (fill.opaqueBackground) {
    SetColor(fill.background);
    cairo_fill_preserve(cr_);
  }
  // The hatch as a repeating 8 x 8 pixel pattern anchored at the brush origin.
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_surface_flush(tile);
  unsigned char* data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  COLORREF c = fill.color;
  if (!color_) {
    const unsigned g = (Channel(c, 0) * 0.30 + Channel(c, 8) * 0.59 + Channel(c, 16) * 0.11) * 255 + 0.5;
    c = g | (g << 8) | (g << 16);
  }
  // COLORREF is 0x00BBGGRR and cairo's ARGB32 is 0xAARRGGBB, so red and blue swap. Example:
  // 0x0000FF becomes 0xFFFF0000.
  const std::uint32_t ink = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  for (int v = 0; v < 8; ++v) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + v * stride);
    for (int u = 0; u < 8; ++u) row[u] = gdi::HatchPixelOn(fill.hatch, u, v) ? ink : 0;
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  // The pattern matrix maps user space to the tile, so translating by minus the origin puts tile
  // pixel (0, 0) at the brush origin. The page scale makes one tile pixel one page pixel.
  cairo_matrix_init_translate(&m, -fill.patternOrigin.x, -fill.patternOrigin.y);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(cr_, pattern);
  cairo_fill_preserve(cr_);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
}

void PdfPageCanvas::StrokePath(const gdi::PageStroke& pen) {
  cairo_set_line_width(cr_, pen.width);
  // Thin lines cover their end pixels; wide pens have round ends and joins, as on Windows.
  cairo_set_line_cap(cr_, pen.width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_join(cr_, pen.width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
  // With opaque gaps, a solid stroke in the background colour goes underneath, and the dashes are
  // drawn over it.
  if (!pen.dashes.empty() && pen.opaqueGaps) {
    cairo_set_dash(cr_, nullptr, 0, 0);
    SetColor(pen.background);
    cairo_stroke_preserve(cr_);
  }
  std::vector<double> dashes(pen.dashes.begin(), pen.dashes.end());
  cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
  // Dashes get butt caps so their ends don't grow past the dash lengths. The dash is cleared at
  // the end so later strokes are solid.
  if (!dashes.empty()) cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  SetColor(pen.color);
  cairo_stroke_preserve(cr_);
  cairo_set_dash(cr_, nullptr, 0, 0);
}

void PdfPageCanvas::Stroke(const std::vector<POINT>& pixels, bool closed, const gdi::PageStroke& pen) {
  if (pixels.size() < 2) return;
  cairo_new_path(cr_);
  // The half-pixel offset runs the line through pixel centres, so a one-pixel line covers one row
  // of pixels.
  cairo_move_to(cr_, pixels[0].x + 0.5, pixels[0].y + 0.5);
  for (std::size_t i = 1; i < pixels.size(); ++i) cairo_line_to(cr_, pixels[i].x + 0.5, pixels[i].y + 0.5);
  if (closed) cairo_close_path(cr_);
  StrokePath(pen);
  // StrokePath keeps the path, so it is discarded here.
  cairo_new_path(cr_);
}

void PdfPageCanvas::FillPolygon(const std::vector<POINT>& corners, const gdi::PageFill& fill) {
  if (corners.size() < 3) return;
  cairo_new_path(cr_);
  cairo_move_to(cr_, corners[0].x, corners[0].y);
  for (std::size_t i = 1; i < corners.size(); ++i) cairo_line_to(cr_, corners[i].x, corners[i].y);
  cairo_close_path(cr_);
  // Even-odd matches GDI's alternate fill. Winding is restored so other fills are unaffected.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  FillPath(fill);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_new_path(cr_);
}

void PdfPageCanvas::FillRect(const RECT& rect, const gdi::PageFill& fill) {
  cairo_new_path(cr_);
  // right and bottom are exclusive, so the width is right minus left.
  cairo_rectangle(cr_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  FillPath(fill);
  cairo_new_path(cr_);
}

void PdfPageCanvas::Ellipse(const RECT& box, const gdi::PageFill* fill, const gdi::PageStroke* pen) {
  // Insetting by half a pixel puts the outline on the centres of the box's edge pixels. Example:
  // box (0, 0, 10, 6) gives centre (5, 3) with radii 4.5 and 2.5. The fill comes before the pen,
  // so the outline lies on top.
  const double l = box.left + 0.5, t = box.top + 0.5, r = box.right - 0.5, b = box.bottom - 0.5;
  cairo_new_path(cr_);
  EllipseArc(cr_, (l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2, 0, 2 * M_PI);
  cairo_close_path(cr_);
  if (fill) FillPath(*fill);
  if (pen) StrokePath(*pen);
  cairo_new_path(cr_);
}

void PdfPageCanvas::RoundRect(const RECT& box, int cornerWidth, int cornerHeight, const gdi::PageFill* fill,
                              const gdi::PageStroke* pen) {
  const double l = box.left + 0.5, t = box.top + 0.5, r = box.right - 0.5, b = box.bottom - 0.5;
  // The corner radii are half the corner sizes, capped at half the box. Under one pixel the shape
  // is a plain rectangle. The arcs run clockwise from the top right.
  const double rx = std::min(cornerWidth / 2.0, (r - l) / 2), ry = std::min(cornerHeight / 2.0, (b - t) / 2);
  cairo_new_path(cr_);
  if (rx < 1 || ry < 1) {
    cairo_rectangle(cr_, l, t, r - l, b - t);
  } else {
    EllipseArc(cr_, r - rx, t + ry, rx, ry, -M_PI / 2, 0);
    EllipseArc(cr_, r - rx, b - ry, rx, ry, 0, M_PI / 2);
    EllipseArc(cr_, l + rx, b - ry, rx, ry, M_PI / 2, M_PI);
    EllipseArc(cr_, l + rx, t + ry, rx, ry, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
  }
  if (fill) FillPath(*fill);
  if (pen) StrokePath(*pen);
  cairo_new_path(cr_);
}

// Failures are cached too, with a null cairo face, so a missing or empty file name isn't retried.
// If attaching the user data fails, cairo won't release the FreeType face, so it is released here.
// Bold and italic are synthesised on the single face in the file.
const PdfPageCanvas::Face* PdfPageCanvas::FaceFor(const std::string& file, bool bold, bool italic) {
  const auto key = std::make_tuple(file, bold, italic);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second.cairo ? &it->second : nullptr;
  Face face;
  FT_Face ft = nullptr;
  {
    std::lock_guard lock(FreeTypeMutex());
    if (file.empty() || FT_New_Face(FreeType(), file.c_str(), 0, &ft) != 0) ft = nullptr;
  }
  if (ft) {
    face.cairo = cairo_ft_font_face_create_for_ft_face(ft, 0);
    if (cairo_font_face_set_user_data(face.cairo, &kFaceKey, ft, ReleaseFace) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(face.cairo);
      ReleaseFace(ft);
      face.cairo = nullptr;
    } else {
      face.ftFace = ft;
      unsigned synthesize = 0;
      if (bold) synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
      if (italic) synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
      cairo_ft_font_face_set_synthesize(face.cairo, synthesize);
    }
  }
  auto& stored = faces_[key] = face;
  return stored.cairo ? &stored : nullptr;
}

void PdfPageCanvas::Text(const gdi::PageText& text) {
  const Face* face = FaceFor(text.fontFile, text.bold, text.italic);
  if (!face || text.text.empty()) return;
  // The glyph origins lie on the baseline through (text.x, text.y), spaced by the given advances
  // in pixels. A character without a glyph is drawn as '?', except a space, which keeps glyph 0.
  // Each cluster maps one character's UTF-8 bytes to one glyph.
  auto* ft = static_cast<FT_Face>(face->ftFace);
  // One glyph per character, placed by the advances the screen used, and one cluster per
  // character, so the PDF keeps the text itself.
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
  double pen = 0;
  for (std::size_t i = 0; i < text.text.size(); ++i) {
    const char32_t c = text.text[i];
    unsigned long index = FT_Get_Char_Index(ft, c);
    if (index == 0 && c != U' ') index = FT_Get_Char_Index(ft, U'?');
    glyphs.push_back(cairo_glyph_t{index, pen, 0});
    const std::size_t before = utf8.size();
    AppendUtf8(utf8, c);
    clusters.push_back(cairo_text_cluster_t{static_cast<int>(utf8.size() - before), 1});
    pen += i < text.advances.size() ? text.advances[i] : 0;
  }
  cairo_save(cr_);
  cairo_translate(cr_, text.x, text.y);
  // With y pointing down, a negative angle turns the text counter-clockwise, one quarter per step.
  cairo_rotate(cr_, -text.quarterTurns * M_PI / 2);
  cairo_set_font_face(cr_, face->cairo);
  cairo_matrix_t size;
  cairo_matrix_init_scale(&size, text.emX, text.emY);
  cairo_set_font_matrix(cr_, &size);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinting is off, so glyphs keep the exact size and the advances given by the screen.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  SetColor(text.color);
  cairo_show_text_glyphs(cr_, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                         static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                         static_cast<cairo_text_cluster_flags_t>(0));
  cairo_restore(cr_);
}

// The top byte of each input pixel is ignored, and red sits in bits 16 to 23. The grey weights are
// integers: 0xFF0000 becomes (255 * 30) / 100 = 76. If cairo can't create the surface, nothing is
// drawn. Nearest filtering keeps pixels sharp under the page scale, and the rectangle limits the
// fill to the image.
void PdfPageCanvas::Image(const gdi::Raster& pixels, int x, int y) {
  const int w = pixels.Width(), h = pixels.Height();
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int row = 0; row < h; ++row) {
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(stride) * row);
    const std::uint32_t* in = pixels.Row(row);
    for (int col = 0; col < w; ++col) {
      std::uint32_t p = in[col] & 0xFFFFFFu;
      if (!color_) {
        const unsigned g = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
        p = (g << 16) | (g << 8) | g;
      }
      out[col] = p;
    }
  }
  cairo_surface_mark_dirty(image);
  cairo_save(cr_);
  cairo_set_source_surface(cr_, image, x, y);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr_, x, y, w, h);
  cairo_fill(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(image);
}

}  // namespace wv::print
