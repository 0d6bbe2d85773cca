// The caller's record of a file dialog: what it asks for (caption, filters, where to start)
// and the acceptance of the chosen name, with the same checks whether a script or a person
// chose it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/commdlg/commdlg.h"

namespace wv::commdlg {

// The caption of the dialog: the caller's title or the standard one.
std::string FileDialogCaption(const OPENFILENAME& ofn, bool save);
// The (text, patterns) pairs of lpstrFilter.
std::vector<std::pair<std::string, std::string>> FiltersOf(const OPENFILENAME& ofn);

struct StartPoint {
  std::string folder;  // full Windows path of an existing folder
  std::string name;    // the initial name without its folder
};
// The folder of an absolute initial name, else lpstrInitialDir, else the folder from which this
// program's file dialogs took a file last (kept in the settings store), else the documents
// folder, else C:\ (the first of them that exists).
StartPoint StartOf(const OPENFILENAME& ofn);

enum class Acceptance {
  kAccepted,  // the path is in the caller's record
  kStayOpen,  // the user was told why (or declined to overwrite): the dialog asks again
  kFailed,    // the caller's buffer cannot hold the path: the dialog fails
};
// Adds the default extension, checks OFN_PATHMUSTEXIST, OFN_FILEMUSTEXIST and
// OFN_OVERWRITEPROMPT with message boxes owned by `owner`, writes the full path, the offsets
// and the file title into the caller's record, and remembers the file's folder for the next
// dialog of this program.
Acceptance AcceptFileName(LPOPENFILENAME ofn, bool save, const std::string& windowsPath, HWND owner);

}  // namespace wv::commdlg
