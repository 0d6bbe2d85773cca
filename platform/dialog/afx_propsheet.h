// Property sheets: a dialog with a tab per page, OK, Cancel and Apply; pages are child
// dialogs that may refuse to be left (OnKillActive) and mark themselves modified.
#pragma once

#include <vector>

#include "platform/dialog/afx_dialog.h"

constexpr int ID_APPLY_NOW = 0x3021;
constexpr int AFX_IDC_TAB_CONTROL = 0x3020;
constexpr int PSBTN_OK = 1;
constexpr int PSBTN_CANCEL = 2;
constexpr int PSBTN_APPLYNOW = 3;

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  virtual BOOL OnSetActive();
  // Leaving the page: FALSE keeps the user on it (the default validates its fields).
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  void OnOK() override {}
  void OnCancel() override {}
  virtual BOOL OnQueryCancel() { return TRUE; }
  void SetModified(BOOL modified = TRUE);
  BOOL IsModified() const { return modified_; }
  CPropertySheet* GetParentSheet() const { return sheet_; }
  CString m_strCaption;

 private:
  friend class CPropertySheet;
  CPropertySheet* sheet_ = nullptr;
  bool firstActive_ = true;
  BOOL modified_ = FALSE;
};

class CPropertySheet : public CDialog {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  explicit CPropertySheet(LPCSTR caption = "", CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  void AddPage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  CPropertyPage* GetActivePage() const { return GetPage(active_); }
  int GetActiveIndex() const { return active_; }
  int GetPageIndex(CPropertyPage* page) const;
  // Changes the page as the user would (the current page may refuse).
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
  void SetTitle(LPCSTR title) {
    caption_ = title ? title : "";
    if (m_hWnd) SetWindowText(caption_);
  }
  BOOL PressButton(int button);
  INT_PTR DoModal() override;
  // Modeless.
  BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
  CTabCtrl* GetTabControl() { return &tab_; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;
  void OnApplyNow();
  void OnTabChanging(NMHDR* hdr, LRESULT* result);
  void OnTabChanged(NMHDR* hdr, LRESULT* result);
  void PageModified();
  DECLARE_MESSAGE_MAP()

 private:
  wv::res::DialogTemplate BuildTemplate(bool modal) const;
  bool Activate(int index);
  bool LeaveActive();
  CString caption_;
  std::vector<CPropertyPage*> pages_;
  int active_ = -1;
  UINT startPage_ = 0;
  CTabCtrl tab_;
  RECT pageArea_{};
};
