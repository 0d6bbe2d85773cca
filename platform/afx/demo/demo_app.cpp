/*
 * Implements a single-document program whose document, frame and view record what they handle in
 * one shared DemoStats object that the tests read. InitInstance registers menu, accelerators and
 * strings under IDR_MAINFRAME, then a document template creates document, frame and view together.
 * Menu commands and accelerators reach the view, document or application through their message
 * maps. The view's timer posts a tick that invalidates it, and OnDraw repaints grid, sine trace
 * and labels. Clicks draw an exclusive-or cursor line, and F5 opens a modeless popup that deletes
 * itself.
 */
#include "platform/afx/demo/demo_app.h"

#include <cmath>
#include <cstring>

#include "platform/window/window_system.h"

// Created on first call and shared by document, frame and view; the tests reset it by assigning a
// fresh DemoStats.
DemoStats& Stats() {
  static DemoStats stats;
  return stats;
}

// Everything is keyed by IDR_MAINFRAME, the identifier InitInstance hands to the document
// template.
void RegisterDemoResources() {
  using wv::win::MenuTemplateItem;
  wv::RegisterString(IDR_MAINFRAME, "WvDemo\n\nWvDemo\n\n\nWvDemo.Document\nWvDemo.Document");
  wv::RegisterString(AFX_IDS_APP_TITLE, "WvDemo");
  // The tests choose items by position: exit is item 1 of popup 0, after the separator; the view
  // popup's items run 0 to 4 in the order listed.
  wv::win::RegisterMenuResource(
      IDR_MAINFRAME,
      {MenuTemplateItem{"ファイル(&F)", 0, MF_POPUP, {{"", 0, MF_SEPARATOR, {}}, {"終了", ID_APP_EXIT, 0, {}}}},
       MenuTemplateItem{"表示(&V)",
                        0,
                        MF_POPUP,
                        {{"ポップアップ\tF5", ID_DEMO_POPUP, 0, {}},
                         {"タイマー開始\tCtrl+T", ID_DEMO_TIMER_START, 0, {}},
                         {"タイマー停止", ID_DEMO_TIMER_STOP, 0, {}},
                         {"ドキュメントの処理", ID_DEMO_DOC_COMMAND, 0, {}},
                         {"未実装", ID_DEMO_UNHANDLED, 0, {}}}},
       MenuTemplateItem{"ヘルプ(&H)", 0, MF_POPUP, {{"バージョン情報", ID_APP_ABOUT, 0, {}}}}});
  // Each accelerator sends its menu item's command identifier, so Ctrl+T and F5 reach the same
  // handlers.
  wv::win::RegisterAcceleratorResource(IDR_MAINFRAME,
                                       {{FVIRTKEY | FCONTROL, 'T', static_cast<WORD>(ID_DEMO_TIMER_START)},
                                        {FVIRTKEY, VK_F5, static_cast<WORD>(ID_DEMO_POPUP)}});
}

// ---- Document ----
IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)
BEGIN_MESSAGE_MAP(CDemoDoc, CDocument)
ON_COMMAND(ID_DEMO_DOC_COMMAND, &CDemoDoc::OnDocCommand)
END_MESSAGE_MAP()

CDemoDoc::~CDemoDoc() { Stats().documentDeleted = true; }
void CDemoDoc::OnDocCommand() { ++Stats().docCommands; }

// ---- Frame ----
IMPLEMENT_DYNCREATE(CDemoFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CDemoFrame, CFrameWnd)
ON_WM_GETMINMAXINFO()
ON_WM_SIZE()
END_MESSAGE_MAP()

CDemoFrame::~CDemoFrame() { Stats().frameDeleted = true; }

BOOL CDemoFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  // Maximised, caption, system menu, sizing border, maximise box; no minimise box.
  cs.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MAXIMIZE | FWS_ADDTOTITLE;
  return TRUE;
}

BOOL CDemoFrame::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) ++Stats().framePreTranslatedKeys;
  return CFrameWnd::PreTranslateMessage(msg);
}

void CDemoFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  // The frame cannot be dragged smaller than 800 by 600 pixels.
  info->ptMinTrackSize = POINT{800, 600};
  CFrameWnd::OnGetMinMaxInfo(info);
}

void CDemoFrame::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  Stats().lastSizeType = type;
}

// ---- View ----
IMPLEMENT_DYNCREATE(CDemoView, CView)
BEGIN_MESSAGE_MAP(CDemoView, CView)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(WM_DEMO_TICK, &CDemoView::OnTick)
ON_COMMAND(ID_DEMO_TIMER_START, &CDemoView::OnTimerStart)
ON_COMMAND(ID_DEMO_TIMER_STOP, &CDemoView::OnTimerStop)
ON_UPDATE_COMMAND_UI(ID_DEMO_TIMER_START, &CDemoView::OnUpdateTimerStart)
ON_UPDATE_COMMAND_UI(ID_DEMO_TIMER_STOP, &CDemoView::OnUpdateTimerStop)
ON_COMMAND(ID_DEMO_POPUP, &CDemoView::OnPopup)
END_MESSAGE_MAP()

CDemoView::~CDemoView() { Stats().viewDeleted = true; }

int CDemoView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  // A child control inside the view: keys typed into it pass the view's pre-translation.
  child_.Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 40), this, kDemoChildId);
  return 0;
}

void CDemoView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  ++Stats().initialUpdates;
}

void CDemoView::OnDraw(CDC* dc) {
  ++Stats().paints;
  // The view appends WM_TIMER, WM_DEMO_TICK and WM_PAINT to order as it handles them, which is how
  // the tests check their sequence.
  Stats().order.push_back(WM_PAINT);
  CRect client;
  GetClientRect(&client);
  CRect box;
  // With nothing inside the clip area nothing is drawn, but the paint is still counted and
  // cursorX_ stays as it was.
  if (dc->GetClipBox(&box) == NULLREGION) return;
  dc->FillSolidRect(&client, RGB(255, 255, 255));
  // Dotted grid.
  CPen grid(PS_DOT, 1, RGB(128, 128, 128));
  CPen* old = dc->SelectObject(&grid);
  // One line every 100 pixels from x = 140 while short of 60 from the right: a 1920-wide client
  // gives 140 to 1840, eighteen lines.
  for (int x = 140; x < client.right - 60; x += 100) {
    dc->MoveTo(x, 60);
    dc->LineTo(x, client.bottom - 60);
  }
  for (int y = 60; y < client.bottom - 60; y += 80) {
    dc->MoveTo(140, y);
    dc->LineTo(client.right - 60, y);
  }
  // A trace.
  CPen trace(PS_SOLID, 1, RGB(0, 0, 255));
  dc->SelectObject(&trace);
  std::vector<POINT> pts;
  const int mid = client.Height() / 2;
  // One point per pixel column, amplitude a fifth of the height, period about 251 pixels; with
  // height 1000 at x = 140, sin(3.5) ≈ -0.351 gives -70, so y = 570.
  for (int x = 140; x < client.right - 60; ++x)
    pts.push_back(POINT{x, mid - static_cast<LONG>(std::lround(std::sin(x / 40.0) * client.Height() / 5))});
  // Skipped when the client is too narrow for two points.
  if (pts.size() > 1) dc->Polyline(pts.data(), static_cast<int>(pts.size()));
  // The original pen goes back before grid and trace are destroyed at the end of the function.
  dc->SelectObject(old);
  // Labels, one of them turned 90 degrees.
  CFont font;
  LOGFONT lf{};
  lf.lfHeight = 12;
  lf.lfWidth = 6;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(lf.lfFaceName, "ＭＳ ゴシック");
  font.CreateFontIndirect(&lf);
  CFont* oldFont = dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  dc->TextOut(140, 40, CString("波形表示 ticks=") + CString(std::to_string(Stats().ticks).c_str()));
  CFont vertical;
  // Escapement and orientation are in tenths of a degree; the other fields stay as the first font
  // had them.
  lf.lfEscapement = lf.lfOrientation = 900;
  vertical.CreateFontIndirect(&lf);
  dc->SelectObject(&vertical);
  dc->TextOut(100, mid + 40, "電圧 [mV]");
  dc->SelectObject(oldFont);
  if (cursorX_ >= 0) {
    // The cursor was drawn over the old picture; the new picture has none.
    cursorX_ = -1;
  }
}

BOOL CDemoView::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    ++Stats().viewPreTranslatedKeys;
    Stats().lastPreTranslatedKey = static_cast<int>(msg->wParam);
  }
  return CView::PreTranslateMessage(msg);
}

void CDemoView::OnTimer(UINT_PTR id) {
  // Only timer 1, the one OnTimerStart sets, is handled here.
  if (id == 1) {
    ++Stats().timerMessages;
    Stats().order.push_back(WM_TIMER);
    // Posted rather than handled at once, so the tick, and the paint it asks for, come after this
    // message.
    PostMessage(WM_DEMO_TICK, 1, 0);
  }
  CView::OnTimer(id);
}

LRESULT CDemoView::OnTick(WPARAM, LPARAM) {
  ++Stats().ticks;
  Stats().order.push_back(WM_DEMO_TICK);
  // FALSE leaves the background unerased, since OnDraw fills the whole client itself.
  Invalidate(FALSE);
  return 0;
}

void CDemoView::ToggleCursor(int x) {
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
  CPen* old = dc.SelectObject(&pen);
  // Drawing the same line twice with exclusive-or gives back the original pixels.
  const int rop = dc.SetROP2(R2_XORPEN);
  dc.MoveTo(x, 0);
  dc.LineTo(x, client.bottom);
  dc.SetROP2(rop);
  dc.SelectObject(old);
  // Same x as the current cursor: erased, -1; otherwise x. Clicks at 500 then 500 give 500 then
  // -1.
  cursorX_ = cursorX_ == x ? -1 : x;
}

void CDemoView::OnLButtonDown(UINT flags, CPoint point) {
  ++Stats().clicks;
  // Only a plain left click, with no other key or button flag, toggles the cursor; every click is
  // counted.
  if (flags == MK_LBUTTON) ToggleCursor(point.x);
  CView::OnLButtonDown(flags, point);
}

void CDemoView::OnLButtonDblClk(UINT flags, CPoint point) {
  ++Stats().doubleClicks;
  CView::OnLButtonDblClk(flags, point);
}

void CDemoView::OnTimerStart() {
  // Timer 1 fires every 100 milliseconds; timerRunning_ feeds the update handlers below.
  SetTimer(1, 100);
  timerRunning_ = true;
}

void CDemoView::OnTimerStop() {
  KillTimer(1);
  timerRunning_ = false;
}

// Start is enabled only while stopped and stop only while running.
void CDemoView::OnUpdateTimerStart(CCmdUI* ui) { ui->Enable(!timerRunning_); }
void CDemoView::OnUpdateTimerStop(CCmdUI* ui) { ui->Enable(timerRunning_); }

void CDemoView::OnPopup() {
  // On success the window deletes its object in PostNcDestroy; only a failed creation is deleted
  // here.
  auto* popup = new CDemoPopup;
  if (!popup->CreatePopup(GetParentFrame())) delete popup;
}

// ---- Modeless popup ----
BEGIN_MESSAGE_MAP(CDemoPopup, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CDemoPopup::CreatePopup(CWnd* owner) {
  // The brush value is a system colour index plus one.
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  if (!CreateEx(WS_EX_TOOLWINDOW, cls, "ポップアップ", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 400, 300, 320,
                160, owner ? owner->m_hWnd : nullptr, nullptr))
    return FALSE;
  return TRUE;
}

void CDemoPopup::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
  dc.SetBkMode(TRANSPARENT);
  // DT_VCENTER centres vertically only together with DT_SINGLELINE.
  dc.DrawText("モードレスのポップアップ", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- Application ----
BEGIN_MESSAGE_MAP(CDemoApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, &CDemoApp::OnAppAbout)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
END_MESSAGE_MAP()

BOOL CDemoApp::InitInstance() {
  RegisterDemoResources();
  CWinApp::InitInstance();
  SetRegistryKey("VoDozedu");
  LoadStdProfileSettings(4);
  AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CDemoFrame),
                                        RUNTIME_CLASS(CDemoView)));
  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  // With no file named this makes a new document, creating frame and view and setting m_pMainWnd;
  // failure ends start-up.
  if (!ProcessShellCommand(cmdInfo)) return FALSE;
  m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
  m_pMainWnd->UpdateWindow();
  return TRUE;
}

void CDemoApp::OnAppAbout() { AfxMessageBox("WvDemo バージョン 1.0", MB_OK | MB_ICONINFORMATION); }
