/*
 * Wraps a hardware timer library, used through lib_.tim in Ticoraw mode, lib_.tm in Ticora mode or
 * not at all in None mode, as an OLE control whose properties and methods are reached through the
 * static dispatch table and whose results come back as Timer and OnError events. The constructor
 * sizes the control to its face bitmap and, in Ticora mode with a timer present, measures the
 * stop-watch's own cost. Loading persisted properties pushes type, mode and enabled state to the
 * library. enabled_ and ambient user mode together decide whether StartRunningTimer or
 * StopRunningTimer runs, and WindowProc turns the library's timer messages for the held id into
 * numbered Timer events. Most Ticoraw status codes pass through Check, which fires OnError on any
 * code other than TIM_SUCCESS.
 */
#include "timer/control/bqxtimer_ctrl.h"

#include "platform/base/msgbox.h"
#include "timer/control/bqxtimer_ids.h"
#include "timer/control/resource.h"

namespace {

constexpr const char* kControlCaption = "Tessary BQX Timer Control";

// The dispatch lambdas receive the base class; this cast relies on the object being a
// CBqxTimerCtrl.
CBqxTimerCtrl& Self(COleControl& c) { return static_cast<CBqxTimerCtrl&>(c); }

VARIANT Text(const CString& text) { return wv::ole::StringVariant(static_cast<LPCSTR>(text)); }

}  // namespace

IUnknown* CBqxTimerCtrl::Create() { return static_cast<IDispatch*>(new CBqxTimerCtrl); }

CBqxTimerCtrl::CBqxTimerCtrl() : COleControl(CLSID_BqxTimer, IID_DBqxTimerEvents), lib_(Libraries()) {
  // Cleared first, so the destructor's SetTimEnabled(FALSE) is skipped if the constructor returns
  // early.
  enabled_ = FALSE;
  // The control is always the size of its face.
  if (HBITMAP face = ::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_CONTROL_FACE))) {
    BITMAP info{};
    ::GetObject(face, sizeof info, &info);
    bitmapWidth_ = info.bmWidth;
    bitmapHeight_ = info.bmHeight;
    ::DeleteObject(face);
  }
  SetInitialSize(bitmapWidth_, bitmapHeight_);
  CreateControlWindow();

  // Without a library the user is told and construction ends; later methods then take their None
  // branches, which do nothing or return 0, TRUE or empty text.
  if (lib_.mode == LibraryMode::None) {
    CString text;
    text.LoadString(IDS_NO_DRIVER);
    ::MessageBox(nullptr, text, kControlCaption, MB_OK | MB_ICONERROR);
    return;
  }
  // kNoId makes the first Ticora CountStart ask the library for a free count id.
  stopwatchIdTm_ = kNoId;
  if (lib_.mode == LibraryMode::Ticora && lib_.tm.TmIsTimer(0) == 1) {
    // The cost of an empty measurement is taken off every later one.
    CountStart();
    const LONG overhead = CountStop();
    lib_.tm.TmSetCorrectValue(lib_.tm.TmGetCorrectValue() + overhead);
  }
}

CBqxTimerCtrl::~CBqxTimerCtrl() {
  if (enabled_) SetTimEnabled(FALSE);
}

std::vector<CLSID> CBqxTimerCtrl::PropertyPageIds() const { return {CLSID_BqxTimerPropPage, CLSID_DetailPpg}; }

std::span<const wv::ole::DispatchEntry> CBqxTimerCtrl::DispatchMap() const {
  using wv::ole::BoolVariant;
  using wv::ole::LongVariant;
  using wv::ole::MemberKind;
  using wv::ole::ShortVariant;
  // Built once. Properties carry a getter and a setter, methods only a getter, and Wait and
  // GetErrorString take their single VT_I4 argument through the third lambda.
  static const wv::ole::DispatchEntry entries[] = {
      {"Interval", dispidInterval, MemberKind::Property, VT_I4, VT_EMPTY,
       [](COleControl& c) { return LongVariant(Self(c).GetInterval()); },
       [](COleControl& c, const VARIANT& v) { Self(c).SetInterval(v.lVal); }},
      {"TimEnabled", dispidTimEnabled, MemberKind::Property, VT_BOOL, VT_EMPTY,
       [](COleControl& c) { return BoolVariant(Self(c).GetTimEnabled() != FALSE); },
       [](COleControl& c, const VARIANT& v) { Self(c).SetTimEnabled(v.boolVal != VARIANT_FALSE); }},
      {"TimerType", dispidTimerType, MemberKind::Property, VT_I2, VT_EMPTY,
       [](COleControl& c) { return ShortVariant(Self(c).GetTimerType()); },
       [](COleControl& c, const VARIANT& v) { Self(c).SetTimerType(v.iVal); }},
      {"MeasureMode", dispidMeasureMode, MemberKind::Property, VT_I2, VT_EMPTY,
       [](COleControl& c) { return ShortVariant(Self(c).GetMeasureMode()); },
       [](COleControl& c, const VARIANT& v) { Self(c).SetMeasureMode(v.iVal); }},
      {"CountStart", dispidCountStart, MemberKind::Method, VT_I4, VT_EMPTY,
       [](COleControl& c) { return LongVariant(Self(c).CountStart()); }},
      {"CountLap", dispidCountLap, MemberKind::Method, VT_I4, VT_EMPTY,
       [](COleControl& c) { return LongVariant(Self(c).CountLap()); }},
      {"CountReset", dispidCountReset, MemberKind::Method, VT_I4, VT_EMPTY,
       [](COleControl& c) { return LongVariant(Self(c).CountReset()); }},
      {"CountStop", dispidCountStop, MemberKind::Method, VT_I4, VT_EMPTY,
       [](COleControl& c) { return LongVariant(Self(c).CountStop()); }},
      {"ShowProperty", dispidShowProperty, MemberKind::Method, VT_BOOL, VT_EMPTY,
       [](COleControl& c) { return BoolVariant(Self(c).ShowProperty() != FALSE); }},
      {"Wait", dispidWait, MemberKind::Method, VT_BOOL, VT_I4, nullptr, nullptr,
       [](COleControl& c, const VARIANT& v) { return BoolVariant(Self(c).Wait(v.lVal) != FALSE); }},
      {"DeviceName", dispidDeviceName, MemberKind::ReadOnlyProperty, VT_BSTR, VT_EMPTY,
       [](COleControl& c) { return Text(Self(c).GetDeviceName()); }},
      {"ModelName", dispidModelName, MemberKind::ReadOnlyProperty, VT_BSTR, VT_EMPTY,
       [](COleControl& c) { return Text(Self(c).GetModelName()); }},
      // The type library declares the code short; any long is taken.
      {"GetErrorString", dispidGetErrorString, MemberKind::Method, VT_BSTR, VT_I4, nullptr, nullptr,
       [](COleControl& c, const VARIANT& v) { return Text(Self(c).GetErrorString(v.lVal)); }},
  };
  return entries;
}

// ---- Events ----

void CBqxTimerCtrl::FireTimer(LONG count) { FireEvent(eventidTimer, {wv::ole::LongVariant(count)}); }

void CBqxTimerCtrl::FireOnError(LONG status) { FireEvent(eventidOnError, {wv::ole::LongVariant(status)}); }

void CBqxTimerCtrl::Check(LONG code) {
  if (code != TIM_SUCCESS) FireOnError(code);
}

// ---- Persistence ----

void CBqxTimerCtrl::DoPropExchange(CPropExchange* px) {
  DWORD version = 0;
  // Streams written before kVersion lack the two names, so those two keep their current values.
  px->ExchangeVersion(version, kVersion, TRUE);
  COleControl::DoPropExchange(px);
  PX_Long(px, "Interval", interval_, 10000);
  PX_Bool(px, "Enabled", enabled_, FALSE);
  PX_Short(px, "TimerType", timerType_, 0);
  PX_Short(px, "MeasureMode", measureMode_, 0);
  if (px->GetVersion() >= kVersion) {
    PX_String(px, "DeviceName", deviceName_, "");
    PX_String(px, "ModelName", modelName_, "");
  }
  // Saving ends here; only loading goes on to apply the values to the device.
  if (!px->IsLoading()) return;
  if (lib_.mode == LibraryMode::Ticoraw) {
    // The names are empty before the library's first initialisation: TimInit then takes the
    // first device it finds.
    lib_.tim.TimGetTimerDeviceInfo(deviceBuffer_, productBuffer_);
    lib_.tim.TimInit(deviceBuffer_, productBuffer_);
    deviceName_ = deviceBuffer_;
    modelName_ = productBuffer_;
    // A fresh load restarts with the loaded interval, no stop-watch id and a zero last reading.
    appliedInterval_ = interval_;
    lastStopwatchValue_ = 0;
    stopwatchIdTim_ = kNoId;
  }
  // Each setter sends the value to the library and reads back what it accepted. OnEnabledChanged
  // then applies enabled_, and the second enable is harmless because ApplyEnabled stops any
  // running timer first.
  SetTimerType(timerType_);
  SetMeasureMode(measureMode_);
  OnEnabledChanged();
  if (enabled_) SetTimEnabled(TRUE);
}

// ---- The enabled state and the periodic timer ----

void CBqxTimerCtrl::StartRunningTimer() {
  // Restarting stops the old timer first, so its id is released before a new one is taken.
  if (timerRunning_) StopRunningTimer();
  switch (lib_.mode) {
    case LibraryMode::Ticoraw: {
      short id = kNoId;
      // Ticoraw starts with appliedInterval_ and records the id and running flag only on success;
      // a failed start leaves the control stopped and fires OnError.
      const LONG code = lib_.tim.TimStartTimer(&id, static_cast<DWORD>(appliedInterval_), m_hWnd);
      Check(code);
      if (code == TIM_SUCCESS) {
        timerId_ = id;
        timerRunning_ = true;
      }
      break;
    }
    case LibraryMode::Ticora:
      // Ticora reuses a held id or asks for a free one; its start returns nothing, so the timer is
      // marked running without a check.
      if (timerId_ == kNoId) timerId_ = lib_.tm.TmGetFreeTimerID();
      lib_.tm.TmStartTimer(timerId_, interval_, m_hWnd, kTicoraTimerMessage);
      timerRunning_ = true;
      break;
    case LibraryMode::None: break;
  }
}

void CBqxTimerCtrl::StopRunningTimer() {
  // Only a timer this control holds is stopped: its id may belong to another client later.
  switch (lib_.mode) {
    case LibraryMode::Ticoraw:
      if (timerRunning_) Check(lib_.tim.TimStopTimer(timerId_));
      break;
    case LibraryMode::Ticora:
      if (timerId_ != kNoId) lib_.tm.TmStopTimer(timerId_);
      break;
    case LibraryMode::None: break;
  }
  // Stopping always forgets the id, so the next Ticora start fetches a free one again.
  timerRunning_ = false;
  timerId_ = kNoId;
}

void CBqxTimerCtrl::ApplyEnabled(BOOL value) {
  enabled_ = value;
  if (lib_.mode == LibraryMode::None) return;
  if (!value) {
    StopRunningTimer();
    return;
  }
  // Events of this run are numbered from 1.
  eventCount_ = 0;
  // Enabling twice (the stock Enabled and TimEnabled share this state) never leaves a
  // second timer running.
  StopRunningTimer();
  if (lib_.mode == LibraryMode::Ticoraw) {
    // Outside user mode only the state is kept; OnAmbientPropertyChange_ starts the timer once
    // user mode begins.
    if (AmbientUserMode()) {
      appliedInterval_ = interval_;
      StartRunningTimer();
    }
  } else {
    // Ticora reserves its id at once, even at design time, and StartRunningTimer then reuses it.
    timerId_ = lib_.tm.TmGetFreeTimerID();
    if (AmbientUserMode()) StartRunningTimer();
  }
}

void CBqxTimerCtrl::OnEnabledChanged() {
  // Read before the window call so ApplyEnabled gets the value as it stood on entry.
  const BOOL remembered = enabled_;
  // At design time the control's window stays enabled so it can be selected.
  if (m_hWnd && !AmbientUserMode()) ::EnableWindow(m_hWnd, TRUE);
  ApplyEnabled(remembered);
  COleControl::OnEnabledChanged();
}

void CBqxTimerCtrl::OnAmbientPropertyChange_(DISPID id) {
  // DISPID_UNKNOWN stands for several ambient properties changing at once, so it is treated like a
  // user-mode change.
  if (id != DISPID_AMBIENT_USERMODE && id != DISPID_UNKNOWN) return;
  const BOOL userMode = AmbientUserMode();
  // Hidden at run time, shown without activation at design time.
  if (m_hWnd) ::ShowWindow(m_hWnd, userMode ? SW_HIDE : SW_SHOWNA);
  if (!enabled_) return;
  if (userMode)
    StartRunningTimer();
  else
    StopRunningTimer();
}

LRESULT CBqxTimerCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool timerMessage = (lib_.mode == LibraryMode::Ticoraw && message == TIM_TIMER_MESSAGE) ||
                            (lib_.mode == LibraryMode::Ticora && message == kTicoraTimerMessage);
  // Only a message carrying this control's running id counts; the id is compared on wParam's low
  // 16 bits, and every message still reaches the base class.
  if (timerMessage && timerRunning_ && static_cast<short>(wParam) == timerId_) {
    ++eventCount_;
    FireTimer(eventCount_);
  }
  return COleControl::WindowProc(message, wParam, lParam);
}

void CBqxTimerCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
  // Drawing resizes the control back to the bitmap if the container has stretched it; the bitmap
  // is loaded for each paint and freed afterwards.
  if (bounds.Width() != bitmapWidth_ || bounds.Height() != bitmapHeight_) SetControlSize(bitmapWidth_, bitmapHeight_);
  HBITMAP face = ::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_CONTROL_FACE));
  if (face == nullptr) return;
  HDC memory = ::CreateCompatibleDC(dc->m_hDC);
  HGDIOBJ old = ::SelectObject(memory, face);
  ::BitBlt(dc->m_hDC, bounds.left, bounds.top, bitmapWidth_, bitmapHeight_, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(face);
}

// ---- Properties ----

LONG CBqxTimerCtrl::GetInterval() {
  // In Ticoraw mode the reported interval is the one last given to the library.
  if (lib_.mode == LibraryMode::Ticoraw) interval_ = appliedInterval_;
  return interval_;
}

void CBqxTimerCtrl::SetInterval(LONG value) {
  // A running timer is stopped and, in user mode, restarted with the new value; in None mode the
  // value is dropped but the control is still marked modified.
  if (enabled_) StopRunningTimer();
  if (lib_.mode != LibraryMode::None) {
    interval_ = value;
    if (lib_.mode == LibraryMode::Ticoraw) appliedInterval_ = value;
  }
  if (enabled_ && AmbientUserMode()) StartRunningTimer();
  SetModifiedFlag();
}

void CBqxTimerCtrl::SetTimEnabled(BOOL value) {
  // Enabling an enabled control stops its timer before ApplyEnabled starts a new one.
  if (enabled_ && value) StopRunningTimer();
  ApplyEnabled(value);
  SetModifiedFlag();
}

short CBqxTimerCtrl::GetTimerType() {
  if (lib_.mode == LibraryMode::Ticoraw)
    Check(lib_.tim.TimGetTimerType(&timerType_));
  else if (lib_.mode == LibraryMode::Ticora)
    timerType_ = lib_.tm.TmGetTimerType();
  return timerType_;
}

void CBqxTimerCtrl::SetTimerType(short value) {
  timerType_ = value;
  if (lib_.mode == LibraryMode::Ticoraw) {
    Check(lib_.tim.TimSelectTimerType(value));
    // Read back so the property reports what the device accepted; a refused type leaves the
    // device's current type in timerType_.
    Check(lib_.tim.TimGetTimerType(&timerType_));
  } else if (lib_.mode == LibraryMode::Ticora) {
    lib_.tm.TmSelectTimerType(value);
    timerType_ = lib_.tm.TmGetTimerType();
  }
  SetModifiedFlag();
}

short CBqxTimerCtrl::GetMeasureMode() {
  if (lib_.mode == LibraryMode::Ticoraw)
    Check(lib_.tim.TimGetMeasureMode(&measureMode_));
  else if (lib_.mode == LibraryMode::Ticora)
    measureMode_ = lib_.tm.TmGetMeasureMode();
  return measureMode_;
}

void CBqxTimerCtrl::SetMeasureMode(short value) {
  measureMode_ = value;
  if (lib_.mode == LibraryMode::Ticoraw) {
    Check(lib_.tim.TimSetMeasureMode(value));
    // As with the timer type, the stored mode is the one the library reports after the request.
    Check(lib_.tim.TimGetMeasureMode(&measureMode_));
  } else if (lib_.mode == LibraryMode::Ticora) {
    lib_.tm.TmSetMeasureMode(value);
    measureMode_ = lib_.tm.TmGetMeasureMode();
  }
  SetModifiedFlag();
}

void CBqxTimerCtrl::ReadDeviceInfo() { Check(lib_.tim.TimGetTimerDeviceInfo(deviceBuffer_, productBuffer_)); }

CString CBqxTimerCtrl::GetDeviceName() {
  if (lib_.mode == LibraryMode::Ticoraw) {
    ReadDeviceInfo();
    deviceName_ = deviceBuffer_;
  } else if (lib_.mode == LibraryMode::Ticora) {
    // Ticora has no device or model names, so both report empty text.
    deviceName_ = "";
  }
  return deviceName_;
}

CString CBqxTimerCtrl::GetModelName() {
  if (lib_.mode == LibraryMode::Ticoraw) {
    ReadDeviceInfo();
    modelName_ = productBuffer_;
  } else if (lib_.mode == LibraryMode::Ticora) {
    modelName_ = "";
  }
  return modelName_;
}

// ---- Stop-watch ----

LONG CBqxTimerCtrl::CountStart() {
  switch (lib_.mode) {
    case LibraryMode::Ticoraw: {
      // Returns the status code, not a count; CountLap and CountStop return the reading.
      const LONG code = lib_.tim.TimCountStart(&stopwatchIdTim_);
      Check(code);
      return code;
    }
    case LibraryMode::Ticora:
      if (stopwatchIdTm_ == kNoId) stopwatchIdTm_ = lib_.tm.TmGetFreeCountID();
      return lib_.tm.TmCountStart(stopwatchIdTm_);
    case LibraryMode::None: break;
  }
  return 0;
}

LONG CBqxTimerCtrl::CountLap() {
  switch (lib_.mode) {
    case LibraryMode::Ticoraw: {
      DWORD value = 0;
      const LONG code = lib_.tim.TimCountLap(stopwatchIdTim_, &value);
      Check(code);
      // On failure OnError fires and the previous reading is returned unchanged; for example a
      // failed lap after a 1500 reading returns 1500 again.
      if (code == TIM_SUCCESS) lastStopwatchValue_ = static_cast<LONG>(value);
      return lastStopwatchValue_;
    }
    case LibraryMode::Ticora: return lib_.tm.TmCountLap(stopwatchIdTm_);
    case LibraryMode::None: break;
  }
  return 0;
}

LONG CBqxTimerCtrl::CountReset() {
  switch (lib_.mode) {
    case LibraryMode::Ticoraw: {
      const LONG code = lib_.tim.TimCountReset(stopwatchIdTim_);
      Check(code);
      return code;
    }
    case LibraryMode::Ticora: return lib_.tm.TmCountReset(stopwatchIdTm_);
    case LibraryMode::None: break;
  }
  return 0;
}

LONG CBqxTimerCtrl::CountStop() {
  switch (lib_.mode) {
    case LibraryMode::Ticoraw: {
      DWORD value = 0;
      const LONG code = lib_.tim.TimCountStop(stopwatchIdTim_, &value);
      Check(code);
      if (code == TIM_SUCCESS) lastStopwatchValue_ = static_cast<LONG>(value);
      return lastStopwatchValue_;
    }
    case LibraryMode::Ticora: return lib_.tm.TmCountStop(stopwatchIdTm_);
    case LibraryMode::None: break;
  }
  return 0;
}

// ---- Other methods ----

BOOL CBqxTimerCtrl::ShowProperty() {
  // Fixed position rectangle handed to the property-sheet call.
  const CRect position(10, 10, 20, 20);
  const BOOL shown = OnProperties(&position);
  if (shown && IsModified()) SetModifiedFlag();
  return shown;
}

BOOL CBqxTimerCtrl::Wait(LONG microseconds) {
  if (lib_.mode == LibraryMode::Ticoraw) {
    const LONG code = lib_.tim.TimWait(static_cast<DWORD>(microseconds));
    if (code != TIM_SUCCESS) {
      FireOnError(code);
      return FALSE;
    }
  } else if (lib_.mode == LibraryMode::Ticora && lib_.tm.TmWait(microseconds) != 0) {
    return FALSE;
  }
  return TRUE;
}

CString CBqxTimerCtrl::GetErrorString(LONG code) {
  // Only Ticoraw can describe codes; other modes give empty text.
  if (lib_.mode != LibraryMode::Ticoraw) return "";
  // Zero-filled, so the text is empty if the library writes nothing.
  char text[TIM_NAME_SIZE] = {};
  Check(lib_.tim.TimGetErrorString(code, text));
  return text;
}
