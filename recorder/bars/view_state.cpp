/*
 * Guarded accessors to the published recording engine and view window; each returns false or does
 * nothing when the global is null or the view's window is gone.
 */
#include "recorder/bars/view_state.h"

#include "platform/afx/afxwin.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/core/published.h"

// Only a fileLoaded value of exactly 1 counts as loaded.
bool wv::bars::RecordLoaded() { return g_pADRecord && g_pADRecord->fileLoaded == 1; }

void wv::bars::FocusTheView() {
  if (g_pViewWnd && ::IsWindow(g_pViewWnd->m_hWnd)) g_pViewWnd->SetFocus();
}

void wv::bars::SendToView(UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_pViewWnd && ::IsWindow(g_pViewWnd->m_hWnd)) g_pViewWnd->SendMessage(message, wParam, lParam);
}
