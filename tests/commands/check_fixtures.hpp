// For the tests of the check and the mend: sort and cultural lines numbered
// by plant, quoted as the program writes them or bare, with the line end
// asked for; and the check run as the command runs it.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "commands/file_check.hpp"

namespace verdant::testing {

inline constexpr std::string_view kCrLf = "\r\n";

// Plant n's sort line: 36 bytes with CR LF for n from 1 to 9.
inline std::string SortLine(int n, bool quoted = true, std::string_view end = kCrLf) {
  const std::string q = quoted ? "\"" : "";
  const std::string number = std::to_string(n);
  return q + "Sun" + q + "," + number + "," + q + "Plant " + number + q + "," + q + "Bedding" + q +
         "," + q + "BULB" + q + std::string(end);
}

// Plant n's cultural line: fifteen quoted texts.
inline std::string CulturalLine(int n, std::string_view end = kCrLf) {
  std::string line = "\"Plant " + std::to_string(n) + "\"";
  for (int field = 2; field <= 15; ++field) line += ",\"note " + std::to_string(field) + "\"";
  return line + std::string(end);
}

inline std::string SortLines(int count, std::string_view end = kCrLf) {
  std::string lines;
  for (int n = 1; n <= count; ++n) lines += SortLine(n, true, end);
  return lines;
}

// Three whole sort lines: the usual file that reads to its end.
inline const std::string kThreeLines = SortLines(3);

inline std::string CulturalLines(int count, std::string_view end = kCrLf) {
  std::string lines;
  for (int n = 1; n <= count; ++n) lines += CulturalLine(n, end);
  return lines;
}

inline std::string WithoutLineEnd(const std::string& line) {
  return line.substr(0, line.size() - kCrLf.size());
}

struct Checked {
  int status;
  std::string out;
  std::string err;
};

inline Checked Check(const std::filesystem::path& folder, bool fix = false) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = CheckDataFiles(folder, fix, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace verdant::testing
