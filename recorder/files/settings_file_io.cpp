/*
 * Reads and writes the settings files as raw byte images of the recording-items, calibration,
 * graph-scale and index-data blocks, plus the line-based event-comment and channel-name texts.
 * Each binary reader fills a copy taken from the current block, bounds its texts and checks it.
 * Only when the checks pass does it assign the copy to the shared objects (g_pRecCondition,
 * g_pGraphScale, g_pIndexData) and have the graph recheck its channel ranges. Writers first
 * refresh the snapshot or ranges they write, so the file holds the live state. The text readers
 * share ReadLine, which caps each kept line and strips CR and LF.
 */
#include "recorder/files/settings_file_io.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/files.h"
#include "platform/base/msgbox.h"
#include "recorder/core/graph_scale_block.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/index_data.h"
#include "recorder/files/wave_file_io.h"

namespace wv::files {
namespace {

// Longest line a reader keeps; the rest of a longer line is skipped.
constexpr std::size_t kLineKeep = 512;

// Overlays the file's bytes on `block` (a shorter file leaves the rest as it was).
template <class Block>
void ReadOver(CFile& file, Block& block) {
  // The byte count Read returns is not checked. Because the caller passes a copy of the current
  // block, the bytes a short file does not cover keep their current values.
  file.Read(&block, sizeof block);
}

void CheckRanges() {
  // Without a graph object, no range check is done.
  if (g_pWaveGraph) g_pWaveGraph->CheckChannelRanges();
}

// Names and units of the calibration block kept to their 10 stored bytes.
void BoundCalibrationTexts(WvCalibrationBlock& block) {
  for (WvCalibrationEntry& e : block.entries) {
    // This runs before IsRecordItemsInRange and LoadCalibrationBlock, so both the checks and the
    // stored block see names and units already cut to 10 bytes.
    WriteTextField(e.name, sizeof e.name, ReadTextField(e.name), 10);
    WriteTextField(e.unit, sizeof e.unit, ReadTextField(e.unit), 10);
  }
}

bool IsRecordItemsInRange(const WvRecordItemsBlock& b) {
  // Both counts must lie in 0..kChannelCount, so a stored -1 or kChannelCount + 1 refuses the
  // whole file.
  if (b.activeChannelCount < 0 || b.activeChannelCount > kChannelCount) return false;
  if (b.slotCount < 0 || b.slotCount > kChannelCount) return false;
  // A stored 2 is taken as 1 when the block is restored, like any flag that is not 0.
  for (int flag : b.inputFlags)
    if (flag < 0 || flag > 2) return false;
  // The checks above run first; every other rule on the block is left to IsRecordItemsBlockSane.
  return CWvRecConditionFunc::IsRecordItemsBlockSane(b);
}

bool Refuse(const char* what) {
  // Shows the box and returns false, so a reader can end with `return Refuse(...)`.
  ShowErrorText(BadSettingsText(what));
  return false;
}

// Reads one line (without its CR and LF characters), keeping at most kLineKeep bytes; false at
// the end of the file.
bool ReadLine(CStdioFile& file, std::string& line) {
  line.clear();
  char buffer[256];
  bool any = false;
  // ReadString fills at most 255 characters, so a long line arrives in pieces. Reading goes on
  // until a piece ends in '\n', which means the rest of an overlong line is used up instead of
  // coming back as the next line.
  while (file.ReadString(buffer, sizeof buffer)) {
    any = true;
    const std::size_t n = std::strlen(buffer);
    const bool ended = n > 0 && buffer[n - 1] == '\n';
    // Worked example for a 600-byte line read in pieces of 255, 255 and 90: the appends take
    // min(255,512)=255, then min(255,257)=255, then min(90,2)=2, keeping 512 bytes. A CR or LF
    // among them still counts towards the 512.
    if (line.size() < kLineKeep) line.append(buffer, std::min(n, kLineKeep - line.size()));
    if (ended) break;
  }
  // Every CR and LF in the kept bytes is removed, wherever it sits, so endings of LF, CR LF or CR
  // CR LF all give the same text.
  line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }), line.end());
  // `any` is already true for an empty line ("\n"), so a blank line counts as read; false comes
  // only at the end of the file.
  return any;
}

void WriteLine(CStdioFile& file, const std::string& text) { file.WriteString((text + "\r\n").c_str()); }
}  // namespace

std::string BadSettingsText(const char* what) {
  // `what` names the block inside the parentheses of the refusal text.
  return std::string("設定ファイル(") + what + ")の内容が正しくないため読み込めません。";
}

bool ReadRecordItems(CFile& file) {
  // The optional status reset runs before anything is read, so it happens even when the file is
  // then refused.
  if (GetRecordEngineLink().resetStatus) GetRecordEngineLink().resetStatus();
  WvRecordItemsBlock items = g_pRecCondition->Snapshot();
  WvGraphScaleBlock scales = *g_pGraphScale;
  // The file holds the record-items block first and the graph-scale block right after it; both
  // reads start from current values.
  ReadOver(file, items);
  ReadOver(file, scales);
  BoundCalibrationTexts(items.calibration);
  // Both blocks must pass. If either fails, neither the scales nor the recording items are
  // replaced.
  if (!IsRecordItemsInRange(items) || !IsGraphScaleBlockSane(scales)) return Refuse("収録項目");
  *g_pGraphScale = scales;
  g_pRecCondition->LoadRecordItemsBlock(items);
  // This runs after both blocks are in place, so the graph checks the new scales against the new
  // channel setup.
  CheckRanges();
  return true;
}

bool ReadCalibrations(CFile& file) {
  WvCalibrationBlock block = g_pRecCondition->Snapshot().calibration;
  ReadOver(file, block);
  BoundCalibrationTexts(block);
  // LoadCalibrationBlock both checks and takes the block; a false result means nothing was stored
  // and the box is shown.
  if (!g_pRecCondition->LoadCalibrationBlock(block)) return Refuse("校正値");
  return true;
}

bool ReadGraphScales(CFile& file) {
  WvGraphScaleBlock scales = *g_pGraphScale;
  ReadOver(file, scales);
  if (!IsGraphScaleBlockSane(scales)) return Refuse("グラフスケール");
  *g_pGraphScale = scales;
  CheckRanges();
  return true;
}

bool ReadIndexData(CFile& file) {
  WvIndexDataBlock block = g_pIndexData->block;
  ReadOver(file, block);
  // The check runs on the raw bytes; the texts are bounded only afterwards, and only for a block
  // that passed.
  if (!IsIndexDataBlockSane(block)) return Refuse("指標データ");
  BoundIndexDataTexts(block);
  g_pIndexData->block = block;
  return true;
}

void WriteRecordItems(CFile& file) {
  // The live channels are copied into the snapshot first and the graph ranges are checked before
  // writing, so the file gets the current settings rather than an older snapshot.
  g_pRecCondition->TakeChannelSnapshot();
  CheckRanges();
  file.Write(&g_pRecCondition->Snapshot(), sizeof(WvRecordItemsBlock));
  file.Write(g_pGraphScale, sizeof(WvGraphScaleBlock));
}

void WriteCalibrations(CFile& file) {
  // The calibration snapshot is refreshed before its bytes are written, so the file holds the
  // current calibrations.
  g_pRecCondition->StoreCalibrationSnapshot();
  file.Write(&g_pRecCondition->Snapshot().calibration, sizeof(WvCalibrationBlock));
}

void WriteGraphScales(CFile& file) {
  // The ranges are checked before the scale block is written, so a checked block goes into the
  // file.
  CheckRanges();
  file.Write(g_pGraphScale, sizeof(WvGraphScaleBlock));
}

void WriteIndexData(CFile& file) { file.Write(&g_pIndexData->block, sizeof(WvIndexDataBlock)); }

void ReadEventComments(CStdioFile& file) {
  std::string line;
  for (int i = 0; i < kEventCommentCount; ++i) {
    // A file with too few lines empties the remaining comments, so every one of the
    // kEventCommentCount comments is set either way.
    if (!ReadLine(file, line)) line.clear();
    g_pRecCondition->SetEventComment(i, line);
  }
}

void WriteEventComments(CStdioFile& file) {
  for (int i = 0; i < kEventCommentCount; ++i) WriteLine(file, g_pRecCondition->GetEventComment(i, 0));
}

int ReadChannelNames(CStdioFile& file) {
  std::string line;
  // The first line must equal the mark exactly once CR and LF are removed. Otherwise the box is
  // shown, -1 is returned and no name is changed.
  if (!ReadLine(file, line) || line != kChannelNameFileId) {
    ShowErrorText(kNotChannelNameFileText);
    return -1;
  }
  int read = 0;
  for (; read < kChannelNameLines; ++read) {
    if (!ReadLine(file, line)) break;
    const std::size_t comma = line.find(',');
    // Reading stops at the first line shorter than 2 bytes, without a comma, or starting with one.
    // Names already set stay set, and later channels keep their old names.
    if (line.size() < 2 || comma == std::string::npos || comma == 0) break;
    // The name goes to the channel given by the line's position, not by the number before the
    // comma. For example, "9,ECG" as the first name line sets channel 0 to "ECG".
    g_pRecCondition->SetChannelName(read, std::string_view(line).substr(comma + 1));
  }
  return read;
}

void WriteChannelNames(CStdioFile& file) {
  WriteLine(file, kChannelNameFileId);
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  for (int k = 1; k <= kChannelNameLines; ++k) {
    char line[64];
    // `k` is 1-based, so channel 0 is written as "1,<name>". The line is cut to the 64-byte
    // buffer, which is well within what ReadLine keeps.
    std::snprintf(line, sizeof line, "%d,%-s", k, ReadTextField(h.channels[k - 1].name).c_str());
    WriteLine(file, line);
  }
}

}  // namespace wv::files
