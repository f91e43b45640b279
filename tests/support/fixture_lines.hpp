// Data file lines as the tests write them: every text in double quotes just
// as it stands, so a fixture can hold what the program's own writer never
// writes (double quotes, escape sequences, control bytes). No test framework
// here: the fuzz targets write their fixtures with these too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/records.hpp"

namespace verdant::testing {

inline std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

inline constexpr std::string_view kFixtureLineEnd = "\r\n";

inline std::string SortLine(const SortRecord& record) {
  return Quoted(record.LightColorSeason) + "," + std::to_string(record.Height) + "," +
         Quoted(record.Names) + "," + Quoted(record.Uses) + "," + Quoted(record.Class) +
         std::string(kFixtureLineEnd);
}

inline std::string CulturalLine(const CulturalRecord& record) {
  const std::string* const fields[] = {
      &record.CommonName, &record.ReferTo,      &record.BotanicalName, &record.Class,
      &record.Sowing1,    &record.Sowing2,      &record.Germination,   &record.Transplanting,
      &record.Soil,       &record.Propagation1, &record.Propagation2,  &record.Propagation3,
      &record.Comments1,  &record.Comments2,    &record.Comments3};
  std::string line;
  for (const std::string* field : fields) {
    if (!line.empty()) line += ",";
    line += Quoted(*field);
  }
  return line + std::string(kFixtureLineEnd);
}

inline std::string SortFile(const std::vector<SortRecord>& records) {
  std::string file;
  for (const SortRecord& record : records) file += SortLine(record);
  return file;
}

inline std::string CulturalFile(const std::vector<CulturalRecord>& records) {
  std::string file;
  for (const CulturalRecord& record : records) file += CulturalLine(record);
  return file;
}

}  // namespace verdant::testing
