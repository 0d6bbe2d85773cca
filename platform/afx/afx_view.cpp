// Views: creation with their document, painting through OnDraw, initial update, printing.
#include <mutex>

#include "platform/afx/afx_app.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMessage)
END_MESSAGE_MAP()

namespace {
// Guards printPreparer, which AfxSetPrintPreparer may replace while DoPreparePrinting reads it.
std::mutex printMutex;
AfxPrintPreparer printPreparer;
}  // namespace

void AfxSetPrintPreparer(AfxPrintPreparer preparer) {
  std::lock_guard lock(printMutex);
  printPreparer = std::move(preparer);
}

// Takes the view off its document's list so the document keeps no pointer to a freed view.
CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  CWnd::PreCreateWindow(cs);
  // Compares pointers, not strings: only a class name still equal to the kAfxWndClass pointer is
  // replaced.
  if (cs.lpszClass == kAfxWndClass) cs.lpszClass = kAfxFrameOrViewClass;
  // A bordered view gets the sunken client edge instead, as the framework draws it.
  if (cs.style & WS_BORDER) {
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~static_cast<LONG>(WS_BORDER);
  }
  return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // lpCreateParams is read as a CCreateContext; when it names a document the view registers itself
  // there, and a view created without one stays unattached.
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  // Clears the frame's active view first so the frame holds no pointer to this destroyed view.
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) {
  const int r = CWnd::OnMouseActivate(desktop, hitTest, message);
  if (CFrameWnd* frame = GetParentFrame()) {
    // A click makes this the frame's active view and gives it focus, while the base class's
    // activation code is still returned.
    frame->SetActiveView(this);
    if (::GetFocus() != m_hWnd) SetFocus();
  }
  return r;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

// The default update repaints the whole view, erasing its background.
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  if (info) dc->m_bPrinting = TRUE;
}

void CView::OnActivateView(BOOL activate, CView* activated, CView*) {
  if (activate && activated == this && ::IsWindow(m_hWnd) && ::GetFocus() != m_hWnd) {
    if (CFrameWnd* frame = GetParentFrame(); frame && ::GetActiveWindow() == frame->m_hWnd) SetFocus();
  }
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Commands go to this view's own map first and to its document only when the view does not
  // handle them.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument ? m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
  AfxPrintPreparer preparer;
  {
    std::lock_guard lock(printMutex);
    preparer = printPreparer;
  }
  if (!preparer || !info) return FALSE;
  info->m_hPrinterDC = preparer(info);
  return info->m_hPrinterDC != nullptr;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  if (!OnPreparePrinting(&info) || !info.m_hPrinterDC) return;
  CDC dc;
  dc.Attach(info.m_hPrinterDC);
  dc.m_bPrinting = TRUE;
  CString title;
  if (m_pDocument) title = m_pDocument->GetTitle();
  OnBeginPrinting(&dc, &info);
  if (dc.StartDoc(static_cast<const char*>(title)) > 0) {
    // Pages run from GetFromPage to GetToPage and stop early when a handler clears
    // m_bContinuePrinting or StartPage fails; m_rectDraw is reset to the full printable area
    // before each page.
    for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= info.GetToPage() && info.m_bContinuePrinting;
         ++info.m_nCurPage) {
      OnPrepareDC(&dc, &info);
      if (dc.StartPage() <= 0) break;
      info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
      OnPrint(&dc, &info);
      dc.EndPage();
    }
    dc.EndDoc();
  }
  // Runs whether or not StartDoc succeeded, so OnBeginPrinting and OnEndPrinting stay paired.
  OnEndPrinting(&dc, &info);
  dc.DeleteDC();
}

void CView::OnFilePrintPreview() { OnFilePrint(); }
