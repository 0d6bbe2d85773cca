// The interactive wave edit the graph engine runs (WvGraphKeptSettings::editKind) and what a
// mouse click in the view does during it (WvGraphKeptSettings::editMouseMode).
#pragma once

namespace wv {

enum EditKind : int {
  kEditNone = 0,
  kEditCurveDetrend = 1,
  kEditMultiPointDetrend = 2,
  kEditLinearDetrend = 3,
  kEditSpline = 4,
  kEditRPoints = 5,
};

enum EditSubMode : int {
  kSubNone = 0,       // a click drags the cursors as outside an edit
  kSubCreate = 1,     // a click adds a cursor
  kSubMove = 2,       // a press drags the nearest cursor
  kSubDelete = 3,     // a click removes the nearest cursor
  kSubReplace = 4,    // dragged with the time shown; a click or double click replaces the ECG wave there
  kSubRestore = 5,    // a press drags a cursor of the section to restore
  kSubStoreWave = 6,  // dragged with the time shown: the section of the wave to keep
};

}  // namespace wv
