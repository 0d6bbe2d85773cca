// The printer device: what is drawn on a page becomes a page of a PDF file (cairo) in the
// spool folder, as vectors, text with its fonts and images (pdf_page_canvas.h); a chosen
// CUPS queue gets the file through `lp`.
#include <cairo/cairo-pdf.h>
#include <cairo/cairo.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/base/files.h"
#include "platform/base/mbcs.h"
#include "platform/base/winerror.h"
#include "platform/gdi/printer_hook.h"
#include "platform/print/pdf_page_canvas.h"
#include "platform/print/winspool.h"

// The spawned `lp` gets this process's environment through `posix_spawn` in SendToQueue.
extern char** environ;

namespace wv::print {
namespace {

// spoolMutex guards spoolOverride, lastSpooled and outputAsker, which the public setters and
// running documents share; documentCounter is atomic and stays outside it.
std::mutex spoolMutex;
std::string spoolOverride;
std::string lastSpooled;
OutputFileAsker outputAsker;
// Counts started documents in this process. OutputPath names the file with counter + 1 before
// StartDoc increments it, so the first document's file ends in "-1.pdf" and StartDoc returns 1.
std::atomic<int> documentCounter{0};

std::string SpoolDirectory() {
  std::lock_guard lock(spoolMutex);
  // An empty override means the platform's spool folder.
  return spoolOverride.empty() ? PrinterSpoolDirectory() : spoolOverride;
}

// A file name made of the document's name: only letters, digits and a few safe marks, so a
// document name can never reach outside the spool folder.
std::string SafeName(const char* docName) {
  // A name that has no UTF-8 form from CP932 yields "", so the name falls back to "document".
  std::string utf8 = docName ? mbcs::TryCp932ToUtf8(docName).value_or("") : "";
  std::string out;
  for (unsigned char c : utf8) {
    // Bytes of 0x80 and up pass so UTF-8 sequences stay whole, and '/' is dropped. For example,
    // "波形 ../../etc/passwd" becomes "波形_____etcpasswd".
    if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80)
      out += static_cast<char>(c);
    else if (c == ' ' || c == '.')
      out += '_';
    // The name is capped at 80 bytes.
    if (out.size() >= 80) break;
  }
  return out.empty() ? "document" : out;
}

// Runs `lp -d queue -- file` without a shell; true when lp succeeded.
bool SendToQueue(const std::string& queue, const std::string& file) {
  // lp is looked for only in these folders, not on PATH.
  const char* lp = nullptr;
  for (const char* candidate : {"/usr/bin/lp", "/bin/lp", "/usr/local/bin/lp"})
    if (::access(candidate, X_OK) == 0) {
      lp = candidate;
      break;
    }
  if (!lp) return false;
  // These are copies because argv needs non-const char pointers.
  std::string q = queue, f = file;
  // "--" ends lp's options, so a file name starting with '-' is not read as one.
  char* argv[] = {
      const_cast<char*>("lp"), const_cast<char*>("-d"), q.data(), const_cast<char*>("--"), f.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, lp, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  // This blocks until lp exits.
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One document at a time. StartDoc opens the PDF surface, context and canvas. StartPage and
// EndPage bracket the canvas's pages, and Canvas() is non-null only between them. EndDoc finishes
// the file and may hand it to lp. AbortDoc finishes it and deletes it.
class PdfPrinter : public gdi::PrinterDevice {
 public:
  // The page is widthPt x heightPt points, drawn at pixelsWide x pixelsHigh page pixels.
  PdfPrinter(const PrinterSettings& s, double widthPt, double heightPt, int pixelsWide, int pixelsHigh)
      : settings_(s), widthPt_(widthPt), heightPt_(heightPt), pixelsWide_(pixelsWide), pixelsHigh_(pixelsHigh) {}
  ~PdfPrinter() override { Close(); }

  int StartDoc(const DOCINFO& info) override {
    if (surface_) return SP_ERROR;  // one document at a time
    const std::optional<std::string> target = OutputPath(info);
    if (!target) return SP_ERROR;
    path_ = *target;
    ++documentCounter;
    // Sizes are in points. A bad path leaves an error status rather than a null surface.
    surface_ = cairo_pdf_surface_create(path_.c_str(), widthPt_, heightPt_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
      Close();
      return SP_ERROR;
    }
    cr_ = cairo_create(surface_);
    // Points per page pixel. For example, A4 at 300 dpi gives 595.28 pt / 2480 px ≈ 0.24. The
    // max(1, …) avoids dividing by zero.
    canvas_ = std::make_unique<PdfPageCanvas>(cr_, widthPt_ / std::max(1, pixelsWide_),
                                              heightPt_ / std::max(1, pixelsHigh_), settings_.color);
    pages_ = 0;
    return documentCounter;
  }

  int StartPage() override {
    if (!surface_ || inPage_) return SP_ERROR;
    // The canvas sets up the page's transform and clip before Canvas() can hand it out.
    canvas_->BeginPage();
    inPage_ = true;
    return 1;
  }

  // The page went to the canvas operation by operation; its raster is not needed.
  int EndPage(const gdi::Raster&) override {
    if (!surface_ || !inPage_) return SP_ERROR;
    inPage_ = false;
    // The canvas drops its page state before cairo emits the page.
    canvas_->EndPage();
    cairo_show_page(cr_);
    ++pages_;
    // The context's status carries any error from drawing on this page.
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? 1 : SP_ERROR;
  }

  gdi::PageCanvas* Canvas() override { return inPage_ ? canvas_.get() : nullptr; }

  int EndDoc() override {
    if (!surface_) return SP_ERROR;
    // Finishing the surface completes the file before lp reads it or LastSpooledFile reports it.
    Close();
    {
      std::lock_guard lock(spoolMutex);
      lastSpooled = path_;
    }
    const std::string& queue = settings_.printer;
    // An empty printer or the PDF printer keeps only the file. CUPS queue names go back from CP932
    // to UTF-8.
    if (!queue.empty() && queue != kPdfPrinterName) {
      const auto utf8 = mbcs::TryCp932ToUtf8(queue);
      // On failure the file stays and lastSpooled already names it.
      if (!utf8 || !SendToQueue(*utf8, path_)) return SP_ERROR;
    }
    return 1;
  }

  int AbortDoc() override {
    Close();
    std::error_code ec;
    // The error_code overload never throws, and a missing file is ignored.
    std::filesystem::remove(path_, ec);
    return 1;
  }

 private:
  // The file the document becomes (Linux path): the one DOCINFO names, the one the user chose
  // for the PDF printer, or a new one in the spool folder; nullopt when there is none.
  std::optional<std::string> OutputPath(const DOCINFO& info) const {
    // An explicit output file wins, even for a CUPS queue.
    if (info.lpszOutput && *info.lpszOutput) return ToLinuxPath(info.lpszOutput);
    // The asker is copied under the lock and called without it, so it may call the setters below
    // without deadlocking.
    OutputFileAsker asker;
    {
      std::lock_guard lock(spoolMutex);
      asker = outputAsker;
    }
    const bool toFile = settings_.printer.empty() || settings_.printer == kPdfPrinterName;
    if (toFile && asker) {
      const std::optional<std::string> chosen = asker(info.lpszDocName ? info.lpszDocName : "");
      if (!chosen) {
        SetLastError(ERROR_CANCELLED);
        return std::nullopt;
      }
      return ToLinuxPath(*chosen);
    }
    const std::string dir = SpoolDirectory();
    std::error_code ec;
    // Errors are ignored here. A folder that cannot be made surfaces as cairo's failure in
    // StartDoc.
    std::filesystem::create_directories(dir, ec);
    // For example, "waveform-1234-1.pdf" for process 1234's first document.
    return (std::filesystem::path(dir) / (SafeName(info.lpszDocName) + "-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(documentCounter + 1) + ".pdf"))
        .string();
  }

  void Close() {
    // The canvas holds cr_, and cr_ uses the surface, so they are released in that order.
    canvas_.reset();
    if (cr_) cairo_destroy(cr_);
    cr_ = nullptr;
    if (surface_) {
      // Finishing writes the PDF trailer to the file before the surface is destroyed.
      cairo_surface_finish(surface_);
      cairo_surface_destroy(surface_);
    }
    surface_ = nullptr;
    inPage_ = false;
  }

  PrinterSettings settings_;
  double widthPt_, heightPt_;
  int pixelsWide_, pixelsHigh_;
  std::unique_ptr<PdfPageCanvas> canvas_;
  std::string path_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  bool inPage_ = false;
  int pages_ = 0;
};

// Paper is in tenths of a millimetre, and pixels are tenths × dpi / 254. For example, landscape A4
// at 150 dpi gives 2970 × 150 / 254 = 1753 by 1240 pixels and 841.9 by 595.3 points.
gdi::PrinterSpec SpecFor(const PrinterSettings& s) {
  SIZE paper = PaperSize(s.paper);  // tenths of a millimetre
  if (s.orientation == DMORIENT_LANDSCAPE) std::swap(paper.cx, paper.cy);
  // Zero or negative dpi means 300; 50 becomes 72 and 2400 becomes 1200.
  const int dpi = s.dpi > 0 ? std::clamp(s.dpi, 72, 1200) : 300;
  gdi::PrinterSpec spec;
  spec.dpiX = spec.dpiY = dpi;
  spec.physicalWidth = static_cast<int>(paper.cx * dpi / 254);
  spec.physicalHeight = static_cast<int>(paper.cy * dpi / 254);
  spec.pageWidth = spec.physicalWidth;
  spec.pageHeight = spec.physicalHeight;
  spec.color = s.color;
  spec.device = std::make_shared<PdfPrinter>(s, paper.cx * 72.0 / 254.0, paper.cy * 72.0 / 254.0, spec.pageWidth,
                                             spec.pageHeight);
  return spec;
}

}  // namespace

SIZE PaperSize(short paper) {
  switch (paper) {
    case DMPAPER_LETTER: return SIZE{2159, 2794};
    case DMPAPER_A3: return SIZE{2970, 4200};
    case DMPAPER_B4: return SIZE{2570, 3640};
    case DMPAPER_B5: return SIZE{1820, 2570};
    // Any unknown paper code is treated as A4.
    default: return SIZE{2100, 2970};  // A4
  }
}

PrinterSettings FromDevMode(const DEVMODE& m) {
  PrinterSettings s;
  if (m.dmDeviceName[0]) s.printer = mbcs::CopyFromField(m.dmDeviceName);
  if (m.dmFields & DM_PAPERSIZE) s.paper = m.dmPaperSize;
  if (m.dmFields & DM_ORIENTATION)
    s.orientation = m.dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (m.dmFields & DM_PRINTQUALITY) {
    switch (m.dmPrintQuality) {
      case DMRES_DRAFT: s.dpi = 150; break;
      case DMRES_LOW: s.dpi = 200; break;
      case DMRES_MEDIUM: s.dpi = 300; break;
      case DMRES_HIGH: s.dpi = 600; break;
      default:
        // The DMRES_ constants are negative, so a positive quality is taken as dots per inch. This
        // is how ToDevMode's 600 reads back as 600.
        if (m.dmPrintQuality > 0) s.dpi = m.dmPrintQuality;
    }
  }
  if (m.dmFields & DM_COLOR) s.color = m.dmColor != DMCOLOR_MONOCHROME;
  // A copy count below one becomes one.
  if (m.dmFields & DM_COPIES) s.copies = std::max<short>(1, m.dmCopies);
  return s;
}

DEVMODE ToDevMode(const PrinterSettings& s) {
  DEVMODE m{};
  mbcs::CopyToField(m.dmDeviceName, s.printer);
  m.dmSize = sizeof(DEVMODE);
  // dpi goes into both the quality and the y resolution; FromDevMode reads back only the quality.
  m.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR | DM_COPIES;
  m.dmOrientation = s.orientation;
  m.dmPaperSize = s.paper;
  m.dmPrintQuality = static_cast<short>(s.dpi);
  m.dmYResolution = static_cast<short>(s.dpi);
  m.dmColor = s.color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  m.dmCopies = static_cast<short>(s.copies);
  return m;
}

HDC CreatePrinterDC(const PrinterSettings& settings) { return gdi::CreatePrinterDC(SpecFor(settings)); }

void InstallPrinterFactory() {
  gdi::SetPrinterFactory([](LPCSTR, LPCSTR device, const void* devMode) -> std::optional<gdi::PrinterSpec> {
    // A null DEVMODE gives default settings, and a non-empty device name overrides the DEVMODE's
    // name.
    PrinterSettings s = devMode ? FromDevMode(*static_cast<const DEVMODE*>(devMode)) : PrinterSettings{};
    if (device && *device) s.printer = device;
    return SpecFor(s);
  });
}

// The path of the last document EndDoc finished, even when lp then failed; empty before any.
std::string LastSpooledFile() {
  std::lock_guard lock(spoolMutex);
  return lastSpooled;
}

void SetOutputFileAsker(OutputFileAsker asker) {
  std::lock_guard lock(spoolMutex);
  outputAsker = std::move(asker);
}

// An empty path restores the platform spool folder.
void SetSpoolDirectory(const std::string& linuxPath) {
  std::lock_guard lock(spoolMutex);
  spoolOverride = linuxPath;
}

}  // namespace wv::print
