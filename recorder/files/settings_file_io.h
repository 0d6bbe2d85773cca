// The settings files: byte images of fixed blocks (recording items, calibrations, graph scales,
// index data) and two short texts (event comments, channel names). Readers take the file into
// a copy of the block, check it and only then replace the block in memory; a shorter file (an
// older program's) leaves the rest of the block as it was.
#pragma once

#include <string>

class CFile;
class CStdioFile;

namespace wv::files {
inline constexpr const char* kChannelNameFileId = "Wv<チャンネル名>ファイル";
inline constexpr const char* kNotChannelNameFileText = "<チャンネル名ファイル>でありません。";
inline constexpr int kChannelNameLines = 16;

// Each reader returns true when the block was taken; false after the refusal box (nothing
// changed). They may throw the file's CFileException*.
bool ReadRecordItems(CFile& file);   // 3,416-byte channel snapshot, then the 968-byte scale block
bool ReadCalibrations(CFile& file);  // 1,280 bytes
bool ReadGraphScales(CFile& file);   // 968 bytes
bool ReadIndexData(CFile& file);     // 66,248 bytes
void WriteRecordItems(CFile& file);
void WriteCalibrations(CFile& file);
void WriteGraphScales(CFile& file);
void WriteIndexData(CFile& file);

// Text files; each line ends in CR CR LF as the text-mode writer of the original produces it.
void ReadEventComments(CStdioFile& file);
void WriteEventComments(CStdioFile& file);
// The number of names read (16 when complete; -1 when the first line is not the file's mark).
int ReadChannelNames(CStdioFile& file);
void WriteChannelNames(CStdioFile& file);

std::string BadSettingsText(const char* what);
}  // namespace wv::files
