// A CSV reader for the recorder's export files, written apart from the exporters: records end at
// a CR (an LF after a CR ends nothing more, so CR CR LF gives one empty record after the line and
// CR CR CR LF two); fields are separated by commas; a field that begins with a quote runs to the
// next lone quote ("" inside it is one quote) and may then continue unquoted up to the comma; an
// unterminated quote runs to the end of its record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wv::testing {

using CsvRecord = std::vector<std::string>;

inline std::vector<CsvRecord> ReadCrCsv(std::string_view bytes) {
  std::vector<CsvRecord> records;
  CsvRecord record;
  std::string field;
  bool inQuotes = false;
  bool any = false;
  auto endRecord = [&] {
    record.push_back(field);
    records.push_back(record);
    record.clear();
    field.clear();
    inQuotes = false;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    any = true;
    if (c == '\r') {
      endRecord();
      continue;
    }
    if (c == '\n' && i > 0 && bytes[i - 1] == '\r') continue;
    if (inQuotes) {
      if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        inQuotes = false;
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"' && field.empty()) {
      inQuotes = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (any && (!field.empty() || !record.empty())) endRecord();
  return records;
}

}  // namespace wv::testing
