// Documents and the single-document template.
#include <algorithm>

#include "platform/afx/afx_app.h"
#include "platform/base/files.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_SEND_MAIL, &CDocument::OnFileSendMail)
ON_UPDATE_COMMAND_UI(ID_FILE_SEND_MAIL, &CDocument::OnUpdateFileSendMail)
END_MESSAGE_MAP()

CDocument::~CDocument() {
  // Unregisters from the template so that it does not keep a pointer to a deleted document.
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR title) {
  m_strTitle = title ? title : "";
  // Each frame that shows one of the views rebuilds its title from the new one.
  for (CView* v : m_viewList)
    if (CFrameWnd* f = v->GetParentFrame()) f->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCSTR path, BOOL) {
  m_strPathName = path ? path : "";
  // The title is the name part of the path.
  const std::string title = wv::mbcs::FileTitle(static_cast<const char*>(m_strPathName));
  SetTitle(title.c_str());
}

void CDocument::AddView(CView* view) {
  // A view already in the list is ignored; otherwise the view also gets its back-pointer to this
  // document.
  if (std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end()) return;
  m_viewList.push_back(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
  if (it == m_viewList.end()) return;
  m_viewList.erase(it);
  view->m_pDocument = nullptr;
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  // The last view gone closes the document, as the framework does.
  if (m_viewList.empty() && m_bAutoDelete) OnCloseDocument();
}

POSITION CDocument::GetFirstViewPosition() const {
  // As for templates: positions are 1-based indices in the pointer value, and null marks the end.
  return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(1));
}

CView* CDocument::GetNextView(POSITION& pos) const {
  const auto i = reinterpret_cast<std::uintptr_t>(pos);
  if (i == 0 || i > m_viewList.size()) {
    pos = nullptr;
    return nullptr;
  }
  CView* v = m_viewList[i - 1];
  pos = i < m_viewList.size() ? reinterpret_cast<POSITION>(i + 1) : nullptr;
  return v;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  // The loop runs over a copy, so an OnUpdate that adds or removes views does not disturb the
  // iteration.
  for (CView* v : std::vector<CView*>(m_viewList))
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR path) {
  // The document has no stored content of its own: opening only checks that the file exists.
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    // A missing or unreadable file is reported to the user and the document is left unchanged.
    error.ReportError();
    return FALSE;
  }
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR path) {
  CFile file;
  CFileException error;
  // Opening with modeCreate creates or empties the file; nothing is written into it before the
  // flag is cleared.
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error)) {
    error.ReportError();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // Destroys the frames that show this document, then the document.
  const BOOL autoDelete = m_bAutoDelete;
  // Auto-delete is off while views go away, so RemoveView cannot reach OnCloseDocument again and
  // delete the document in the middle of the loop.
  m_bAutoDelete = FALSE;
  // Each pass takes the front view away by the first means available: destroying its frame window,
  // destroying its own window, or a plain RemoveView when neither window exists.
  while (!m_viewList.empty()) {
    CView* v = m_viewList.front();
    CFrameWnd* f = v->GetParentFrame();
    if (f && ::IsWindow(f->m_hWnd))
      f->DestroyWindow();
    else if (::IsWindow(v->m_hWnd))
      v->DestroyWindow();
    else
      RemoveView(v);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  // Deleting itself is the last step; the object is gone when this returns.
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString prompt;
  prompt.Format("%s への変更を保存しますか?", static_cast<const char*>(m_strTitle));
  // Yes saves to the current path, No closes without saving, and Cancel returns FALSE so that the
  // caller stops.
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return m_strPathName.IsEmpty() ? TRUE : OnSaveDocument(m_strPathName);
    default: return TRUE;
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Commands go to the document's own map first and then to its template.
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate ? m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

void CDocument::OnFileSendMail() {}
void CDocument::OnUpdateFileSendMail(CCmdUI* ui) { ui->Enable(FALSE); }  // no mail system here

// ---- Templates ----
CDocTemplate::CDocTemplate(UINT idResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(idResource), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {
  // The template's strings come from the resource with the template's id, as one text with fields
  // separated by newlines.
  m_strDocStrings.LoadString(idResource);
}

BOOL CDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
  const std::string all = static_cast<const char*>(m_strDocStrings);
  std::size_t start = 0;
  // Skips one newline for each index. For "A\nB\nC", index 1 starts after the first newline and
  // ends at the second, which gives "B".
  for (int i = 0; i < index; ++i) {
    const std::size_t nl = all.find('\n', start);
    // Asking for more fields than the text has empties out and returns FALSE; the last field runs
    // to the end of the text.
    if (nl == std::string::npos) {
      out.Empty();
      return FALSE;
    }
    start = nl + 1;
  }
  const std::size_t end = all.find('\n', start);
  out = all.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str();
  return TRUE;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  auto* doc = static_cast<CDocument*>(m_pDocClass->CreateObject());
  // A new document is registered with this template as soon as it exists.
  if (doc) AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  auto* frame = m_pFrameClass ? static_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
  if (!frame) return nullptr;
  // The context tells the frame which view class to create and which document and template to
  // connect it to.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
  frame->InitialUpdateFrame(doc, makeVisible);
}

// The base template keeps only the document's back-pointer, not a list of documents.
void CDocTemplate::AddDocument(CDocument* doc) { doc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument* doc) { doc->m_pDocTemplate = nullptr; }

void CDocTemplate::SetDefaultTitle(CDocument* doc) {
  CString title;
  // A missing or empty name field falls back to the built-in untitled name.
  if (!GetDocString(title, docName) || title.IsEmpty()) title = "無題";
  doc->SetTitle(title);
}

BOOL CDocTemplate::SaveAllModified() {
  POSITION pos = GetFirstDocPosition();
  // Stops at the first document whose user cancels.
  while (pos)
    if (CDocument* d = GetNextDoc(pos); d && !d->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  POSITION pos = GetFirstDocPosition();
  while (pos)
    if (CDocument* d = GetNextDoc(pos)) d->OnCloseDocument();
}

CSingleDocTemplate::~CSingleDocTemplate() {
  // Clears the document's back-pointer so that its destructor does not call back into this deleted
  // template.
  if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

void CSingleDocTemplate::AddDocument(CDocument* doc) {
  CDocTemplate::AddDocument(doc);
  m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc) {
  CDocTemplate::RemoveDocument(doc);
  if (m_pOnlyDoc == doc) m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
  // The single position value stands for the only document.
  return m_pOnlyDoc ? reinterpret_cast<POSITION>(1) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& pos) const {
  // Any non-null position yields the document, and the iteration always ends after one step.
  CDocument* d = pos ? m_pOnlyDoc : nullptr;
  pos = nullptr;
  return d;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
  CDocument* doc = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  bool created = false;
  if (doc) {
    // The one document is reused, with the frame that shows it.
    if (!doc->SaveModified()) return nullptr;
    // The reused document's frame is taken to be the application's main window.
    frame = static_cast<CFrameWnd*>(AfxGetMainWnd());
  } else {
    doc = CreateNewDocument();
    created = true;
    if (!doc) {
      AfxMessageBox("ドキュメントを作成できません。", MB_ICONSTOP);
      return nullptr;
    }
  }
  if (created) {
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;  // a failing frame must not delete the document twice
    frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
      AfxMessageBox("ウィンドウを作成できません。", MB_ICONSTOP);
      // The document's destructor unregisters it, which also clears m_pOnlyDoc.
      delete doc;
      return nullptr;
    }
  }
  if (!path) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      // Only a frame created in this call is destroyed on failure; a reused frame keeps showing
      // the document.
      if (created) frame->DestroyWindow();
      return nullptr;
    }
  } else {
    if (!doc->OnOpenDocument(path)) {
      if (created) frame->DestroyWindow();
      return nullptr;
    }
    // The path is recorded only after a successful open, and that also sets the title from the
    // file's name.
    doc->SetPathName(path);
  }
  if (created) {
    // The first frame created becomes the application's main window if none was set.
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = frame;
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}
