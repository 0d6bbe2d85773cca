// The real file open and save dialog: the folder's sub-folders and matching files in a list,
// the location list with the folders above and the drives, the name and the file type.
#include <algorithm>

#include "platform/base/mbcs.h"
#include "platform/commdlg/dialog_layout.h"
#include "platform/commdlg/file_request.h"
#include "platform/commdlg/folder_listing.h"
#include "platform/commdlg/real_dialogs.h"

namespace wv::commdlg {
namespace {

// Control IDs of the template; OnCommand dispatches on these and on the standard IDOK and
// IDCANCEL.
enum : int { kLocation = 1101, kUp = 1102, kList = 1103, kName = 1104, kType = 1105 };

struct Entry {
  std::string name;
  bool folder = false;
};

// The list box has no LBS_SORT, so its items keep the order FillList adds them in; Selected relies
// on this to map a list index into entries_.
res::DialogTemplate FileDialogTemplate(const std::string& caption, bool save) {
  using namespace layout;
  res::DialogTemplate t = Frame(caption, 290, 186);
  t.items = {
      Label("ファイルの場所(&I):", 7, 9, 66),
      DropList(kLocation, 76, 7, 156, 120),
      Button("上へ", kUp, 238, 6, 45),
      Item(WC_LISTBOX, "", kList, 7, 25, 276, 112,
           WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT),
      Label("ファイル名(&N):", 7, 146, 66),
      Edit(kName, 76, 144, 156),
      Label("ファイルの種類(&T):", 7, 165, 66),
      DropList(kType, 76, 163, 156, 80),
      Button(save ? "保存(&S)" : "開く(&O)", IDOK, 238, 143, 45, true),
      Button("キャンセル", IDCANCEL, 238, 162, 45),
  };
  return t;
}

// Handler for layout::RunModalWith. Init fills the controls on WM_INITDIALOG and OnCommand reacts
// to each control; the caller's record is written only through Accept.
class FileDialog {
 public:
  FileDialog(LPOPENFILENAME ofn, bool save) : ofn_(ofn), save_(save), filters_(FiltersOf(*ofn)) {}

  BOOL Run() {
    return layout::RunModalWith(FileDialogTemplate(FileDialogCaption(*ofn_, save_), save_), ofn_->hwndOwner, *this);
  }

 private:
  // Gives RunModalWith access to the private Init and OnCommand.
  template <typename Handler>
  friend bool layout::RunModalWith(const res::DialogTemplate&, HWND, Handler&);

  HWND Control(int id) const { return GetDlgItem(hwnd_, id); }

  BOOL Init(HWND h) {
    hwnd_ = h;
    // As the system's file dialog opens: at the owner's client corner, not over its caption.
    layout::PlaceAtOwnersClientCorner(h);
    const StartPoint start = StartOf(*ofn_);
    for (const auto& [text, patterns] : filters_)
      SendDlgItemMessage(h, kType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (!filters_.empty()) {
      // nFilterIndex is 1-based and may be 0 or past the end. A value of 0 gives -1, which clamps
      // to the first type; 5 with three filters clamps to index 2.
      const int index =
          std::clamp<int>(static_cast<int>(ofn_->nFilterIndex) - 1, 0, static_cast<int>(filters_.size()) - 1);
      SendDlgItemMessage(h, kType, CB_SETCURSEL, index, 0);
    }
    SetDlgItemText(h, kName, start.name.c_str());
    Enter(start.folder);
    dlg::FocusControl(h, Control(kName), true);
    return FALSE;  // the focus is on the name
  }

  // The patterns the list shows: a wildcard name the user typed, else the chosen type's.
  std::vector<std::string> Patterns() const {
    // A typed wildcard stays the filter until the user picks another entry in the type list.
    if (!typedPattern_.empty()) return SplitPatterns(typedPattern_);
    const int type = static_cast<int>(SendDlgItemMessage(hwnd_, kType, CB_GETCURSEL, 0, 0));
    if (type >= 0 && type < static_cast<int>(filters_.size())) return SplitPatterns(filters_[type].second);
    return {"*.*"};
  }

  void Enter(const std::string& folder) {
    // A name that does not resolve, or a folder that does not exist, only beeps; the state below
    // changes only for an existing folder.
    const std::string full = AsOnDisk(ResolveName(folder, ""));
    if (full.empty() || !IsExistingFolder(full)) {
      MessageBeep(0);
      return;
    }
    folder_ = full;
    locations_ = LocationChoices(folder_);
    SendDlgItemMessage(hwnd_, kLocation, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < locations_.size(); ++i) {
      SendDlgItemMessage(hwnd_, kLocation, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(locations_[i].c_str()));
      // locations_ and the combo items share indexes, so the current folder's item is selected by
      // position; the comparison ignores case.
      if (mbcs::EqualsNoCase(locations_[i], folder_)) SendDlgItemMessage(hwnd_, kLocation, CB_SETCURSEL, i, 0);
    }
    // The up button is disabled when the folder has no parent, as at a drive's root.
    EnableWindow(Control(kUp), !ParentFolder(folder_).empty());
    FillList();
  }

  void FillList() {
    const FolderListing listing = ListFolder(folder_, Patterns());
    entries_.clear();
    // Folders come first, then files, and entries_ mirrors the list item for item. The brackets
    // mark folders only in the list, not in entries_.
    for (const auto& f : listing.folders) entries_.push_back({f, true});
    for (const auto& f : listing.files) entries_.push_back({f, false});
    HWND list = Control(kList);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const auto& e : entries_) {
      const std::string shown = e.folder ? "[" + e.name + "]" : e.name;
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
  }

  const Entry* Selected() const {
    const int i = static_cast<int>(SendDlgItemMessage(hwnd_, kList, LB_GETCURSEL, 0, 0));
    return i >= 0 && i < static_cast<int>(entries_.size()) ? &entries_[i] : nullptr;
  }

  std::string TypedName() const {
    char text[MAX_PATH * 2] = {};
    // Only spaces are trimmed, from both ends: "  a.txt " gives "a.txt", and a text of only spaces
    // gives "".
    GetDlgItemText(hwnd_, kName, text, sizeof text);
    std::string s = text;
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
  }

  void Accept(const std::string& path) {
    const int type = static_cast<int>(SendDlgItemMessage(hwnd_, kType, CB_GETCURSEL, 0, 0));
    // The chosen type is written back 1-based before the name is checked, so it is kept even when
    // the dialog stays open.
    if (type >= 0) ofn_->nFilterIndex = static_cast<DWORD>(type + 1);
    switch (AcceptFileName(ofn_, save_, path, hwnd_)) {
      case Acceptance::kAccepted: EndDialog(hwnd_, IDOK); break;
      // IDABORT ends the dialog without IDOK, so Run returns false, as it does for Cancel.
      case Acceptance::kFailed: EndDialog(hwnd_, IDABORT); break;
      case Acceptance::kStayOpen: dlg::FocusControl(hwnd_, Control(kName), true); break;
    }
  }

  // OK (or Enter): a folder chosen in the list is entered; a typed name with wildcards
  // becomes the filter, a typed folder is entered, anything else is the file.
  void OnOk() {
    // Order matters: a folder selected in the focused list wins over any typed text, so Enter on a
    // folder in the list opens it.
    if (GetFocus() == Control(kList)) {
      if (const Entry* e = Selected(); e && e->folder) {
        Enter(ResolveName(folder_, e->name));
        return;
      }
    }
    const std::string typed = TypedName();
    if (typed.empty()) {
      if (const Entry* e = Selected(); e && e->folder) Enter(ResolveName(folder_, e->name));
      return;
    }
    if (HasWildcards(typed)) {
      typedPattern_ = typed;
      FillList();
      dlg::FocusControl(hwnd_, Control(kName), true);
      return;
    }
    const std::string path = ResolveName(folder_, typed);
    if (path.empty()) {
      MessageBox(hwnd_, (typed + "\nファイル名が正しくありません。").c_str(), FileDialogCaption(*ofn_, save_).c_str(),
                 MB_OK | MB_ICONEXCLAMATION);
      dlg::FocusControl(hwnd_, Control(kName), true);
      return;
    }
    // A typed folder is entered rather than taken as the file, and the name box is cleared for the
    // next name.
    if (IsExistingFolder(path)) {
      Enter(path);
      SetDlgItemText(hwnd_, kName, "");
      dlg::FocusControl(hwnd_, Control(kName), true);
      return;
    }
    Accept(path);
  }

  INT_PTR OnCommand(int id, int code) {
    switch (id) {
      case IDOK: OnOk(); return TRUE;
      case IDCANCEL: EndDialog(hwnd_, IDCANCEL); return TRUE;
      case kUp:
        if (const std::string parent = ParentFolder(folder_); !parent.empty()) Enter(parent);
        return TRUE;
      case kLocation:
        if (code == CBN_SELCHANGE) {
          const int i = static_cast<int>(SendDlgItemMessage(hwnd_, kLocation, CB_GETCURSEL, 0, 0));
          if (i >= 0 && i < static_cast<int>(locations_.size())) Enter(locations_[i]);
        }
        return TRUE;
      case kType:
        if (code == CBN_SELCHANGE) {
          // Picking a type drops a typed wildcard, so the list shows the new type's patterns.
          typedPattern_.clear();
          FillList();
        }
        return TRUE;
      case kList: {
        const Entry* e = Selected();
        if (!e) return TRUE;
        // Selecting a folder leaves the name box as it is; only a file's name is copied in.
        if (code == LBN_SELCHANGE && !e->folder) SetDlgItemText(hwnd_, kName, e->name.c_str());
        if (code == LBN_DBLCLK) {
          if (e->folder) {
            Enter(ResolveName(folder_, e->name));
          } else {
            const std::string name = e->name;
            SetDlgItemText(hwnd_, kName, name.c_str());
            Accept(ResolveName(folder_, name));
          }
        }
        return TRUE;
      }
      // Unhandled commands return FALSE so the dialog kit treats them as not processed.
      default: return FALSE;
    }
  }

  // The caller's record: read when the dialog starts and written through AcceptFileName on
  // acceptance.
  LPOPENFILENAME ofn_;
  bool save_;
  std::vector<std::pair<std::string, std::string>> filters_;
  HWND hwnd_ = nullptr;
  std::string folder_;
  // Empty unless the user typed a wildcard name; Patterns prefers it over the type list.
  std::string typedPattern_;
  std::vector<std::string> locations_;
  std::vector<Entry> entries_;
};

}  // namespace

// The temporary handler lives for the whole modal loop, so the pointer RunModalWith stores in the
// dialog stays valid until the dialog ends.
BOOL RunFileDialog(LPOPENFILENAME ofn, bool save) { return FileDialog(ofn, save).Run() ? TRUE : FALSE; }

}  // namespace wv::commdlg
