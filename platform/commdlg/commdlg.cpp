// The entry points of the common dialogs: each is answered by the script, by a person
// through the real dialog, or cancelled (dialog_choice.h); and the filter and extension helpers.
#include "platform/commdlg/commdlg.h"

#include "platform/base/mbcs.h"
#include "platform/commdlg/dialog_choice.h"
#include "platform/commdlg/file_request.h"
#include "platform/commdlg/real_dialogs.h"

namespace wv::commdlg {
namespace {

// Records what the dialog asks for before any answer is taken, so tests see every dialog shown,
// answered or not. Without a queued answer it opens the real dialog or cancels.
BOOL AnswerFileDialog(LPOPENFILENAME ofn, bool save) {
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  ShownFileDialog shown;
  shown.save = save;
  shown.filters = FiltersOf(*ofn);
  shown.initialName = ofn->lpstrFile;
  shown.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
  shown.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  RecordShownFileDialog(shown);
  auto scripted = TakeScriptedFile();
  if (!scripted) return RealDialogsOn() ? RunFileDialog(ofn, save) : FALSE;
  // Each refused answer sends the dialog back for the next one; none left cancels it.
  while (scripted && *scripted) {
    switch (AcceptFileName(ofn, save, **scripted, ofn->hwndOwner)) {
      case Acceptance::kAccepted: return TRUE;
      case Acceptance::kFailed: return FALSE;
      // A refused name has already shown its message. The next queued answer is tried; if none is
      // left, the loop ends with FALSE and the real dialog is not opened.
      case Acceptance::kStayOpen: scripted = TakeScriptedFile(); break;
    }
  }
  return FALSE;
}

}  // namespace

// Steps by whole multibyte characters so a trail byte equal to '|' is not taken as a separator;
// max(1, ...) keeps the walk moving. "A|*.a|B|*.b||" gives the parts A, *.a, B, *.b and "", so the
// pairs are (A,*.a) and (B,*.b); the lone empty part has no partner and is dropped.
std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& bar) {
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = 0; i < bar.size(); i += std::max<size_t>(1, mbcs::CharLength(bar, i))) {
    if (bar[i] == '|') {
      parts.push_back(current);
      current.clear();
    } else {
      current.append(bar, i, std::max<size_t>(1, mbcs::CharLength(bar, i)));
    }
  }
  if (!current.empty()) parts.push_back(current);
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    // Two empty parts mark the end, as in the zero-separated form, so any pairs after "||||" are
    // ignored.
    if (parts[i].empty() && parts[i + 1].empty()) break;
    out.emplace_back(parts[i], parts[i + 1]);
  }
  return out;
}

// Only a dot after the last separator counts: C:\v1.0\data with "csv" becomes C:\v1.0\data.csv. A
// leading dot on the extension is dropped, so ".csv" gives the same result.
std::string WithDefaultExtension(const std::string& path, const std::string& ext) {
  if (ext.empty()) return path;
  const size_t sep = mbcs::FindLastPathSeparator(path);
  const size_t start = sep == std::string::npos ? 0 : sep + 1;
  if (path.find('.', start) != std::string::npos) return path;
  return path + "." + (ext[0] == '.' ? ext.substr(1) : ext);
}

}  // namespace wv::commdlg

using namespace wv::commdlg;

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return AnswerFileDialog(ofn, false); }
BOOL GetSaveFileName(LPOPENFILENAME ofn) { return AnswerFileDialog(ofn, true); }

BOOL PrintDlg(LPPRINTDLG pd) {
  if (!pd) return FALSE;
  // An empty queue means no script, so the real dialog is shown or the dialog is cancelled; a
  // queued Cancel returns FALSE and leaves the record untouched.
  const auto scripted = TakeScriptedPrint();
  if (!scripted) return RealDialogsOn() ? RunPrintDialog(pd) : FALSE;
  if (!*scripted) return FALSE;
  ReturnPrintSettings(pd, **scripted);
  return TRUE;
}

BOOL ChooseColor(CHOOSECOLOR* cc) {
  if (!cc) return FALSE;
  const auto scripted = TakeScriptedColor();
  if (!scripted) return RealDialogsOn() ? RunColorDialog(cc) : FALSE;
  if (!*scripted) return FALSE;
  cc->rgbResult = **scripted;
  return TRUE;
}
