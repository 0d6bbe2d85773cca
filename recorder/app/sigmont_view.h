// The recorder's view, the hub of the program: it starts and stops the engines, receives the
// menu commands, the timer, the user messages of the job protocol, the mouse and the keys, and
// paints through its off-screen context.
#pragma once

#include <cstdint>

#include "platform/afx/afxwin.h"
#include "recorder/app/mem_dc.h"

class CSigmontProDoc;

class CSigmontProView : public CView {
  DECLARE_DYNCREATE(CSigmontProView)
 public:
  CSigmontProView();
  ~CSigmontProView() override;

  CSigmontProDoc* GetDocument() const;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // ---- Start-up and shut-down of the engines ----
  void StartEngines();
  void ShutDownEngines();

  // ---- Painting ----
  void PaintJob(CDC* dc);
  int DrawOffscreen(CDC* dc, const CRect& rect);
  static int DrawJob(CSigmontProView* view, CDC* dc, std::int64_t code, std::int64_t sub);
  void RedrawWithJobCode(std::int64_t code, std::int64_t sub);
  void RepositionJobBars();
  void ResizeJobBars();

  // ---- Modal dialogs for the bars ----
  INT_PTR OpenRecordScaleDialog(CWnd* parent);
  INT_PTR OpenRecConditionSheet(CWnd* parent);
  INT_PTR OpenVKMRecConditionSheet(CWnd* parent);
  INT_PTR RunDifferentiationDialog();
  INT_PTR RunIntegralDialog();
  INT_PTR RunChannelSelectDialog();

  CWvMemDC& MemDC() { return memDC_; }

 protected:
  // Menu commands.
  afx_msg void OnAnalogRecording();
  afx_msg void OnPerspirationRecordingAD();
  afx_msg void OnPerspirationRecordingSerial();
  afx_msg void OnWaveDisplay();
  afx_msg void OnSerialPortSettings();
  afx_msg void OnBoardInfo();
  // User messages.
  afx_msg LRESULT OnRecordTick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJobOperation(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJobDrawNow(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJobInvalidate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJobSwitch(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJobPanelCommand(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJobUnavailable(WPARAM wParam, LPARAM lParam);
  // Window messages.
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void StartJob(int kind, std::int64_t code);
  void TranslatePerspirationKeys(const MSG* msg);
  // One timer step of a perspiration recording (job kind 2 or 3), then the elapsed time shown.
  void PerspirationTick(int kind, WPARAM wParam);
  void InvalidateCleared();

  CWvMemDC memDC_;
};
