// The PDF printer's question for its output file, asked with the save dialog as print-to-file
// printers ask: the document's name with the extension ".pdf" is proposed, in the document's
// folder when the name has one.
#include "platform/base/mbcs.h"
#include "platform/commdlg/commdlg.h"
#include "platform/window/winuser.h"

namespace wv::commdlg {
namespace {

constexpr char kPdfFilter[] = "PDF ファイル (*.pdf)\0*.pdf\0すべてのファイル (*.*)\0*.*\0";

// "C:\\data\\rec1.WAD" -> "C:\\data\\rec1.pdf", "Report" -> "Report.pdf", "" -> "".
std::string ProposedName(const std::string& documentName) {
  const size_t sep = mbcs::FindLastPathSeparator(documentName);
  const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  if (nameStart >= documentName.size()) return "";
  const size_t dot = documentName.rfind('.');
  const std::string stem = dot != std::string::npos && dot > nameStart ? documentName.substr(0, dot) : documentName;
  return stem + ".pdf";
}

}  // namespace

std::optional<std::string> AskPrintOutputFile(const std::string& documentName) {
  char file[MAX_PATH * 2] = {};
  mbcs::CopyToField(file, ProposedName(documentName));
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = kPdfFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = kPrintOutputCaption;
  ofn.lpstrDefExt = "pdf";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetSaveFileName(&ofn)) return std::nullopt;
  return std::string(file);
}

}  // namespace wv::commdlg
