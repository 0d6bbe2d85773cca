// The graph engine's display-channel table: which channels are shown, in which order, and the
// column of each channel in the interleaved sample frame.
#pragma once

#include "recorder/core/wave_header.h"

struct CWvDisplayChannelOrder {
  int displayOn[wv::kChannelCount] = {};  // 1 = switched on for display
  int order[wv::kChannelCount] = {};      // channel numbers in display order
  int position[wv::kChannelCount] = {};   // per channel: its column in the interleaved frame
  int count = 0;                          // 0..16
  int selection[wv::kChannelCount] = {};  // 1 = the channel's unit equals the selected single-axis unit
  int liveTrace[8] = {};                  // 1 = the perspiration channel's live trace is drawn

  // Display-on flag of each channel := 1 when its input flag is exactly 1.
  void LoadDisplayFlags(const int inputFlags[wv::kChannelCount]);
  // Order of the input-enabled, displayed channels; positions count the input channels before.
  int BuildOrderAllChannels(const int inputFlags[wv::kChannelCount]);
  // As above, restricted to channels whose selection flag is set.
  int BuildOrderSelectedChannels(const int inputFlags[wv::kChannelCount]);
};
