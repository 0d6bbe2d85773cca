// The waveform text export: the frames of the display window or of the range between two line
// cursors as comma-separated rows (every frame, every n-th frame, or the display's compressed
// points), headed by the waveform header block that the RR-interval export shares.
#pragma once

namespace wv::files {
class WvExportLines;

// Kinds of waveform text (the type line of the header block).
enum WaveTextType : int { kRawWave = 0, kCompressedWave = 1, kThinnedWave = 2, kRPointData = 3 };

void WriteWaveTextHeader(WvExportLines& out, int type, int count);
}  // namespace wv::files
