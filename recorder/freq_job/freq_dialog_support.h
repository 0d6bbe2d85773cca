// What the frequency job's dialogs share: the analysis engine whose settings they show and
// change, the recorded channels they offer, and the frequency-axis presets of the two
// graph-scale dialogs.
#pragma once

class CWvAnalysisFunc;

namespace wv::freqjob {

// The published analysis engine; the dialogs run only while the document publishes one.
CWvAnalysisFunc& Engine();

// The channel (clamped) holds a recording: its input flag is set in the live header.
bool Recorded(int channel);

// The nine frequency-axis preset buttons set the axis maximum to these fractions of the
// Nyquist frequency.
inline constexpr double kFreqPresets[9] = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};

}  // namespace wv::freqjob
