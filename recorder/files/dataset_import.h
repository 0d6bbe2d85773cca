// The DATASET samples (".dat"): frames of the header's series count of little-endian 16-bit
// values, applied to the live record and rescaled to the recorder's own counts.
#pragma once

#include <string>

#include "recorder/files/dataset_header.h"

class CFile;

namespace wv::files {
inline constexpr double kDatasetCountsPerRange = 25000.0;  // file counts over the input range
inline constexpr double kRecorderVoltsPerCount = 10.0 / 32768.0;
inline constexpr const char* kDatasetShortDataText = "データファイル(.dat)が短いため読み込めません。";

// The .dat path of a header path: the file name's extension replaced by ".dat".
std::string DatasetDataPath(const std::string& headerPath);
// Whether an accepted header gives a record: a DATASET line, at least one series and one sample.
// When it does not, the message of the keyword it lacks is shown; nothing changes.
bool DatasetGivesRecord(const CWvDatasetReader& reader);
// Applies an accepted header to the live conditions (channels, clock, length, calibrations on the
// 16-bit conversion, scale factors, its comment and start time) and clears what belonged to the
// record before: experimenter, experiment number, event marks and comments.
void ApplyDatasetHeader(CWvDatasetHeader& header);
// Rescales every active channel's counts by its factor, saturating at the 16-bit limits.
void ScaleDatasetChannels(const CWvDatasetHeader& header);
// The data file checked against the header and the sample memory, then the header applied, the
// samples read and scaled. False (with the box shown) when the file is too short or too large:
// the loaded record then stays as it was.
bool LoadDatasetData(CWvDatasetHeader& header, CFile& data);
}  // namespace wv::files
