// Printers: the device mode the print dialog fills in, printer device contexts that draw
// page pictures at the chosen resolution, and the spooler. Every document becomes a PDF in
// the platform's spool folder; with a CUPS queue chosen (and `lp` present) it is sent there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/wingdi.h"

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_B4 = 12;
constexpr short DMPAPER_B5 = 13;
constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;
constexpr short DMRES_DRAFT = -1;
constexpr short DMRES_LOW = -2;
constexpr short DMRES_MEDIUM = -3;
constexpr short DMRES_HIGH = -4;

struct DEVMODEA {
  char dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;  // tenths of a millimetre (when not a standard paper)
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;  // dots per inch, or a DMRES_ value
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
};
using DEVMODE = DEVMODEA;
using LPDEVMODE = DEVMODE*;

namespace wv::print {

// The printer of the platform: its name doubles as the CUPS queue ("" or the PDF printer's
// name keeps documents in the spool folder only).
inline constexpr char kPdfPrinterName[] = "PDF";

struct PrinterSettings {
  std::string printer = kPdfPrinterName;  // CP932
  short paper = DMPAPER_A4;
  short orientation = DMORIENT_PORTRAIT;
  int dpi = 300;
  bool color = true;
  int copies = 1;
};

// The printers to choose from (CP932 names): the PDF printer first, then the CUPS queues that
// `lpstat -e` lists when it is on the PATH (none when it is missing or fails).
std::vector<std::string> AvailablePrinters();

// Settings as a device mode says them (missing fields keep their defaults).
PrinterSettings FromDevMode(const DEVMODE& mode);
DEVMODE ToDevMode(const PrinterSettings& settings);
// Paper size in tenths of a millimetre, portrait.
SIZE PaperSize(short paper);

// A printer DC for the settings (the caller deletes it with DeleteDC).
HDC CreatePrinterDC(const PrinterSettings& settings);
// Lets CreateDC(driver, device, nullptr, devMode) make printer DCs.
void InstallPrinterFactory();

// Where the PDF printer writes a document, asked as print-to-file printers ask: given the
// document's name (CP932), the Windows path the user chose, or nullopt when the user cancelled
// (StartDoc then fails with ERROR_CANCELLED). A document that names its output file in
// DOCINFO is written there without asking; without an asker documents stay in the spool folder.
using OutputFileAsker = std::function<std::optional<std::string>(const std::string& documentName)>;
void SetOutputFileAsker(OutputFileAsker asker);

// The PDF file the last finished document of this process became ("" before any).
std::string LastSpooledFile();
// Where documents go: the spool folder (the platform's, unless a test sets another).
void SetSpoolDirectory(const std::string& linuxPath);

}  // namespace wv::print
