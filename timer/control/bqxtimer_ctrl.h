// The timer control: a periodic Timer event, stop-watch methods, a wait and the timer
// settings as properties, carried out by the timer library the module bound.
#pragma once

#include "platform/ole/afxctl.h"
#include "timer/control/timer_libraries.h"

class CBqxTimerCtrl : public COleControl {
 public:
  // The data's format version: 1.5 added the device and model names.
  static constexpr DWORD kVersion = 0x00010005;
  // The message TICORA.DLL is asked to deliver.
  static constexpr UINT kTicoraTimerMessage = 1024;
  static constexpr short kNoId = -1;

  CBqxTimerCtrl();
  ~CBqxTimerCtrl() override;
  static IUnknown* Create();

  std::span<const wv::ole::DispatchEntry> DispatchMap() const override;
  std::vector<CLSID> PropertyPageIds() const override;
  void DoPropExchange(CPropExchange* px) override;
  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  void OnEnabledChanged() override;
  void OnAmbientPropertyChange_(DISPID id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // ---- Properties and methods ----
  LONG GetInterval();
  void SetInterval(LONG value);
  BOOL GetTimEnabled() const { return enabled_; }
  void SetTimEnabled(BOOL value);
  short GetTimerType();
  void SetTimerType(short value);
  short GetMeasureMode();
  void SetMeasureMode(short value);
  CString GetDeviceName();
  CString GetModelName();
  LONG CountStart();
  LONG CountLap();
  LONG CountReset();
  LONG CountStop();
  BOOL ShowProperty();
  BOOL Wait(LONG microseconds);
  CString GetErrorString(LONG code);

 private:
  void ApplyEnabled(BOOL value);
  void StartRunningTimer();
  void StopRunningTimer();
  void ReadDeviceInfo();
  // A non-zero code of the bound TICORAW.DLL fires OnError.
  void Check(LONG code);
  void FireTimer(LONG count);
  void FireOnError(LONG status);

  TimerLibraries& lib_;
  LONG interval_ = 10000;
  LONG appliedInterval_ = 10000;
  short timerType_ = 0;
  short measureMode_ = 0;
  LONG lastStopwatchValue_ = 0;
  CString deviceName_;
  CString modelName_;
  char deviceBuffer_[TIM_NAME_SIZE] = {};
  char productBuffer_[TIM_NAME_SIZE] = {};
  // The periodic timer this control started (none while no timer runs).
  short timerId_ = kNoId;
  bool timerRunning_ = false;
  short stopwatchIdTm_ = kNoId;
  // None until the first CountStart, so no other client's stop-watch is read.
  short stopwatchIdTim_ = kNoId;
  LONG eventCount_ = 0;
  int bitmapWidth_ = 0;
  int bitmapHeight_ = 0;
};
