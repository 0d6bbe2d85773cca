// The hook through which the printing kit supplies printer device contexts.
//
// A printer DC draws on a white page raster of the printer's resolution; StartDoc, StartPage,
// EndPage and EndDoc are handed to the PrinterDevice, which receives each finished page, and,
// if it offers a PageCanvas, every drawing operation as it is made.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/gdi/page_canvas.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/wingdi.h"

namespace wv::gdi {

struct PrinterDevice {
  virtual ~PrinterDevice() = default;
  // Each returns > 0 on success, SP_ERROR (or <= 0) on failure, as the Windows calls do.
  virtual int StartDoc(const DOCINFO& info) = 0;
  virtual int StartPage() = 0;
  virtual int EndPage(const Raster& page) = 0;
  virtual int EndDoc() = 0;
  virtual int AbortDoc() { return 1; }
  // A printer that takes pages as drawing operations returns where they go (page_canvas.h);
  // it still receives the page raster at EndPage.
  virtual PageCanvas* Canvas() { return nullptr; }
};

struct PrinterSpec {
  int pageWidth = 0, pageHeight = 0;  // printable area in device pixels
  int dpiX = 600, dpiY = 600;
  int physicalWidth = 0, physicalHeight = 0;  // whole sheet in device pixels
  int offsetX = 0, offsetY = 0;               // printable area's offset on the sheet
  bool color = true;
  std::shared_ptr<PrinterDevice> device;
};

// CreateDC(driver, device, ...) asks this factory; without one, CreateDC fails.
using PrinterFactory = std::function<std::optional<PrinterSpec>(LPCSTR driver, LPCSTR device, const void* devMode)>;
void SetPrinterFactory(PrinterFactory factory);
// A printer DC for a spec the printing kit already has (the print dialog's hDC).
HDC CreatePrinterDC(const PrinterSpec& spec);

}  // namespace wv::gdi
