// The identities of the timer control: type library, interfaces, classes, dispatch ids.
#pragma once

#include "platform/ole/oleauto.h"

// The type library, both interfaces and the three classes (control, general page, detail page)
// each have their own id, which the module registers.
constexpr GUID LIBID_BQXTIMERLib = {0x6E3A1C41, 0x58B2, 0x4D07, {0x9A, 0x1E, 0x2C, 0x4B, 0x7D, 0x10, 0x83, 0x51}};
constexpr IID IID_DBqxTimer = {0x6E3A1C42, 0x58B2, 0x4D07, {0x9A, 0x1E, 0x2C, 0x4B, 0x7D, 0x10, 0x83, 0x51}};
constexpr IID IID_DBqxTimerEvents = {0x6E3A1C43, 0x58B2, 0x4D07, {0x9A, 0x1E, 0x2C, 0x4B, 0x7D, 0x10, 0x83, 0x51}};
constexpr CLSID CLSID_BqxTimer = {0x6E3A1C44, 0x58B2, 0x4D07, {0x9A, 0x1E, 0x2C, 0x4B, 0x7D, 0x10, 0x83, 0x51}};
constexpr CLSID CLSID_BqxTimerPropPage = {0x6E3A1C45, 0x58B2, 0x4D07, {0x9A, 0x1E, 0x2C, 0x4B, 0x7D, 0x10, 0x83, 0x51}};
constexpr CLSID CLSID_DetailPpg = {0x6E3A1C46, 0x58B2, 0x4D07, {0x9A, 0x1E, 0x2C, 0x4B, 0x7D, 0x10, 0x83, 0x51}};

// Registered with the type library and given to the control's factory, so the registry shows
// version 1.5.
constexpr WORD kTypeLibMajor = 1;
constexpr WORD kTypeLibMinor = 5;

// _DBqxTimer (11 is not assigned).
enum : DISPID {
  // Ids 1 to 4 and 12 to 13 are properties, the names being read-only; the rest are methods.
  dispidInterval = 1,
  dispidTimEnabled = 2,
  dispidTimerType = 3,
  dispidMeasureMode = 4,
  dispidCountStart = 5,
  dispidCountLap = 6,
  dispidCountReset = 7,
  dispidCountStop = 8,
  dispidShowProperty = 9,
  dispidWait = 10,
  dispidDeviceName = 12,
  dispidModelName = 13,
  dispidGetErrorString = 14,
};

// _DBqxTimerEvents.
enum : DISPID {
  // Timer carries the event count; OnError carries the library's status code.
  eventidTimer = 1,
  eventidOnError = 2,
};
