/*
 * Sets up the main frame's fixed window style and minimum track size, and keeps the caption the
 * recorder's own once the memory context has one. Moves and restores or maximises reposition or
 * resize the job bars through the view. A close goes through the recording-job question and closes
 * the job bars first.
 */
#include "recorder/app/main_frame.h"

#include "recorder/app/mem_dc.h"
#include "recorder/app/sigmont_view.h"
#include "recorder/bars/close_question.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/published.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CLOSE()
ON_WM_GETMINMAXINFO()
ON_WM_MOVE()
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  // The style is replaced whole after the base class has filled in its defaults.
  cs.style = wv::app::kMainFrameStyle;
  return TRUE;
}

void CMainFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  // Until the memory context holds a caption, the framework's own title is used.
  if (g_pMemDC && !g_pMemDC->caption.IsEmpty())
    g_pMemDC->UpdateCaption();
  else
    CFrameWnd::OnUpdateFrameTitle(addToTitle);
}

void CMainFrame::OnClose() {
  // Until the view's start-up has published the view, a close request is dropped.
  if (!g_pView) return;
  // A recording that runs or was not saved is not dropped without asking.
  if (!wv::bars::ConfirmCloseOfRecordingJob()) return;
  // The job bars are closed before the frame's own close runs.
  if (g_pJobBar) g_pJobBar->CloseCurrentJobBars();
  CFrameWnd::OnClose();
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  info->ptMinTrackSize = POINT{wv::app::kMinTrackWidth, wv::app::kMinTrackHeight};
  CFrameWnd::OnGetMinMaxInfo(info);
}

void CMainFrame::OnMove(int x, int y) {
  CFrameWnd::OnMove(x, y);
  if (g_pView) g_pView->RepositionJobBars();
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  // A minimise resizes nothing; only a restore or a maximise reaches the job bars.
  if (g_pView && (type == SIZE_RESTORED || type == SIZE_MAXIMIZED)) g_pView->ResizeJobBars();
}
