// Puts the dialogs and panels that build a new waveform in memory in place of the "not
// available" answers of the waveform job (called once at start-up with the other editing
// dialogs): new waveform from chosen channels, channel synthesis, resampling, time-base
// correction, sine and sweep-sine generation.
#pragma once

namespace wv::editing {
void RegisterWaveformDialogs();
}  // namespace wv::editing
