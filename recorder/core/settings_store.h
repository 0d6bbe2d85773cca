// The settings store: one reader and one writer per profile section, moving values between the
// profile and the engines reached through the published pointers.
#pragma once

#include <string>

#include "platform/base/wintypes.h"
#include "recorder/core/settings_table.h"

// Sections of the analysis engine and the R-point detector are read and written by functions
// that those engines register here, in their order; the store calls them between
// "SingleAxisGraphScaleSection" and "EventCOMParaSection1".
struct WvSettingsSectionIo {
  const char* section;
  void (*read)();
  void (*write)();
  std::vector<wv::store::KeyDefault> (*describe)() = nullptr;  // the section's keys and defaults
};
void RegisterAnalysisSettingsSections(const WvSettingsSectionIo* sections, int count);
void ClearAnalysisSettingsSections();

// Graph engine operations the store runs after reading (registered by the graph engine; until
// then the values are kept as read).
struct WvGraphSettingsLink {
  void (*checkChannelRanges)() = nullptr;
  void (*setSingleAxisRange)(double minimum, double maximum) = nullptr;
  void (*resetSingleAxis)() = nullptr;
  void (*recreateSlotPen)(int slot, COLORREF colour) = nullptr;
};
void SetGraphSettingsLink(const WvGraphSettingsLink& link);

// Placement of the index-data list dialog that the dialog owns; its initialisers are the
// defaults of the "ListViewParaSection" keys.
struct WvListViewPlacement {
  int displayPositionType = 1;  // 0..5
  RECT freeRect{16, 16, 413, 232};
};

std::string GetCollectSectionName(int set);
class WvRecConditionSet;
WvRecConditionSet& GetConditionSetForSection(int set);

void ReadCollectSection(int set);
void WriteCollectSection(int set);
void ReadVKMCollectParaSection();
void WriteVKMCollectParaSection();
void ReadSerialPortNoParaSection();
void WriteSerialPortNoParaSection();
void ReadGraphScaleSection();
void WriteGraphScaleSection();
void ReadSingleAxisGraphScaleSection();
void WriteSingleAxisGraphScaleSection();
void ReadEventCOMParaSection();
void WriteEventCOMParaSection();
void ReadSingleYaxisUnitSection();
void WriteSingleYaxisUnitSection();
void ReadCalibrationSection();
void WriteCalibrationSection();
void ReadWaveScaleSection();
void WriteWaveScaleSection();
void ReadListViewPosition(WvListViewPlacement& placement);
void WriteListViewPosition(const WvListViewPlacement& placement);
// Reads the index-section line colour into `lineColour` and returns it.
int ReadListViewParaSection(COLORREF& lineColour);
void WriteListViewParaSection(COLORREF lineColour);

// Start-up and shut-down orders.
void ReadAllSettingsSections();
void WriteAllSettingsSections();
