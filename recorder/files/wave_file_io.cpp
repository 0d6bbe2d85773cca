#include "recorder/files/wave_file_io.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/msgbox.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/files/index_data.h"

namespace wv::files {
namespace {
RecordEngineLink engineLink;

std::int64_t RecordBytes(const WvWaveHeader& h) {
  return static_cast<std::int64_t>(std::max(0, h.activeChannelCount)) * std::max(0, h.samplesPerChannel) * 2;
}

// Reads up to `bytes` in pieces; returns what the file delivered.
std::int64_t ReadPieces(CFile& file, unsigned char* to, std::int64_t bytes) {
  std::int64_t done = 0;
  while (done < bytes) {
    const auto piece = static_cast<UINT>(std::min(kWavePieceBytes, bytes - done));
    const UINT got = file.Read(to + done, piece);
    done += got;
    if (got < piece) break;
  }
  return done;
}

void WritePieces(CFile& file, const unsigned char* from, std::int64_t bytes) {
  for (std::int64_t done = 0; done < bytes;) {
    const auto piece = static_cast<UINT>(std::min(kWavePieceBytes, bytes - done));
    file.Write(from + done, piece);
    done += piece;
  }
}

// Why a header that passed the identity check is still refused; empty when it is accepted.
std::string HeaderFault(const WvWaveHeader& h) {
  if (h.activeChannelCount < 1 || h.activeChannelCount > kChannelCount) return "チャンネル数";
  if (h.samplesPerChannel < 0) return "サンプル数";
  if (!CWvRecConditionFunc::IsHeaderBlockSane(h)) return "収録条件";
  return {};
}

// Bytes of the file from its position to its end.
std::int64_t DataBytesAfterHeader(CFile& file) {
  const ULONGLONG length = file.GetLength();
  const ULONGLONG position = file.GetPosition();
  return length > position ? static_cast<std::int64_t>(length - position) : 0;
}

// The header of a record cut to `frames` frames: its sample count and record length.
void ShortenTo(WvWaveHeader& h, std::int64_t frames) {
  h.samplesPerChannel = static_cast<std::int32_t>(std::clamp<std::int64_t>(frames, 0, h.samplesPerChannel));
  h.recordLengthSec = std::max(0.0, h.samplesPerChannel * h.samplingPeriodMs / 1000.0);
}

// A refused file leaves the loaded record, and the recording engine's view of it, as they were.
WaveLoadReport Refuse(const std::string& message, WaveLoad outcome = WaveLoad::kRefused) {
  ShowErrorText(message);
  WaveLoadReport report;
  report.outcome = outcome;
  report.message = message;
  return report;
}
}  // namespace

void SetRecordEngineLink(const RecordEngineLink& link) { engineLink = link; }
const RecordEngineLink& GetRecordEngineLink() { return engineLink; }

std::string WaveShortHeaderText(std::int64_t bytesRead) {
  return "データファイルのヘッダが短いため読み込めません。\n(" + std::to_string(bytesRead) + " / " +
         std::to_string(sizeof(WvWaveHeader)) + " バイト)";
}
std::string WaveBadHeaderText(const std::string& reason) {
  return "データファイルのヘッダの内容(" + reason + ")が正しくないため読み込めません。";
}
std::string WaveShortDataText(std::int64_t framesRead, std::int64_t framesClaimed) {
  return "データファイルの波形データが途中で終わっています。\n" + std::to_string(framesClaimed) + " フレーム中 " +
         std::to_string(framesRead) + " フレームを読み込み、残りは 0 にしました。";
}
std::string WaveCutDataText(std::int64_t framesRead, std::int64_t framesClaimed) {
  return "データファイルの波形データが途中で終わっています。\n" + std::to_string(framesClaimed) + " フレーム中 " +
         std::to_string(framesRead) + " フレームまでを読み込みました。";
}
std::string MemoryShortageText() {
  return "ソフトで必要なメモリ容量を確保できないため起動出来ません。\n128Ｍバイト以上の未使用物理メモリを確保出来るよう"
         "に"
         "動作環境を設定して下さい。\n\n※物理メモリを256Mバイト以上搭載している状態で本エラーメッセージが表示される場合"
         "は、"
         "Windowsシステムかバックグランドで稼働しているアプリケーションソフトがメモリを占有している可能性があります。\n"
         "Windowsシステムを再起動後、本ソフトを起動して下さい。再度本エラーメッセージが表示された場合は、"
         "バックグランドで起動しているアプリケーションソフトを停止して、Windowsシステムを再起動して下さい。";
}

std::string ReadCheckedHeader(CFile& file, WvWaveHeader& header) {
  const UINT got = file.Read(&header, sizeof header);
  if (got < sizeof header) return WaveShortHeaderText(got);
  if (!CWvRecConditionFunc::HasAcceptedIdentity(header)) return kWrongFormatText;
  if (const std::string fault = HeaderFault(header); !fault.empty()) return WaveBadHeaderText(fault);
  return {};
}

WaveLoadReport LoadWave(CFile& file) {
  WvWaveHeader header{};
  if (const std::string refusal = ReadCheckedHeader(file, header); !refusal.empty()) return Refuse(refusal);
  const std::int64_t frameBytes = static_cast<std::int64_t>(header.activeChannelCount) * 2;
  // A file cut short (as by a full disk) whose header claims more than the memory holds is
  // read as far as it goes: the record becomes the whole frames the file holds.
  const std::int64_t framesHeld = DataBytesAfterHeader(file) / frameBytes;
  const bool cut = framesHeld < header.samplesPerChannel && RecordBytes(header) > SampleSpaceBytes();
  const std::int64_t framesClaimed = header.samplesPerChannel;
  if (cut) ShortenTo(header, framesHeld);
  const std::int64_t need = RecordBytes(header);
  if (need > SampleSpaceBytes()) return Refuse(MemoryShortageText(), WaveLoad::kNoMemory);

  // Accepted: from here on the new record replaces the old one.
  ClearIndexAndRPointData(need);  // the samples read next overwrite that part
  g_pRecCondition->LiveHeader() = header;
  g_pRecCondition->ApplyAfterChange();
  auto* frames = reinterpret_cast<unsigned char*>(g_pSampleMem->buffer);
  const std::int64_t delivered = ReadPieces(file, frames, need);
  WaveLoadReport report;
  report.framesClaimed = framesClaimed;
  report.framesRead = delivered / frameBytes;
  const std::int64_t kept = report.framesRead * frameBytes;
  std::memset(frames + kept, 0, static_cast<std::size_t>(need - kept));  // no tail of the last record
  if (GetRecordEngineLink().setFileLoaded) GetRecordEngineLink().setFileLoaded();
  if (report.framesRead < report.framesClaimed) {
    report.outcome = WaveLoad::kShort;
    report.message = cut ? WaveCutDataText(report.framesRead, report.framesClaimed)
                         : WaveShortDataText(report.framesRead, report.framesClaimed);
    AfxMessageBox(report.message.c_str(), MB_OK | MB_ICONWARNING);
  } else {
    report.outcome = WaveLoad::kRead;
  }
  return report;
}

void SaveWave(CFile& file) {
  g_pRecCondition->StoreCommentsToBlock();
  WvWaveHeader header = g_pRecCondition->LiveHeader();
  // The file holds whole frames of the memory only; its header tells that many.
  if (const std::int64_t frameBytes = static_cast<std::int64_t>(std::max(0, header.activeChannelCount)) * 2;
      frameBytes > 0 && RecordBytes(header) > SampleSpaceBytes())
    ShortenTo(header, SampleSpaceBytes() / frameBytes);
  file.Write(&header, sizeof header);
  WritePieces(file, reinterpret_cast<const unsigned char*>(g_pSampleMem->buffer), RecordBytes(header));
}

void SaveThinnedWave(CFile& file) {
  CWvRecConditionFunc& rc = *g_pRecCondition;
  const int ratio = std::max(1, rc.GetThinningRatio());
  rc.SaveToSet(1);
  try {
    rc.PrepareThinnedHeader();
    const WvWaveHeader& header = rc.LiveHeader();
    file.Write(&header, sizeof header);
    const std::int64_t frameBytes = static_cast<std::int64_t>(std::max(0, header.activeChannelCount)) * 2;
    // A record without channels has no sample data: only the header is written.
    if (frameBytes > 0) {
      std::int64_t left = std::max(0, header.samplesPerChannel);
      const std::int64_t blockFrames = kThinnedBlockBytes / frameBytes;
      // A short record needs no more than its own frames of the block.
      std::vector<std::int16_t> block(static_cast<std::size_t>(std::min(blockFrames, left) * frameBytes / 2));
      std::int64_t source = 0;
      while (left > 0) {
        const std::int64_t n = std::min(blockFrames, left);
        source = CopyFrames(source, n, ratio, block.data());
        file.Write(block.data(), static_cast<UINT>(n * frameBytes));
        left -= n;
      }
    }
  } catch (...) {
    rc.RestoreFromSet(1);
    throw;
  }
  rc.RestoreFromSet(1);
}

}  // namespace wv::files
