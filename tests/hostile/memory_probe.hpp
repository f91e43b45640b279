// What memory_probe reports of one run of the program, and how plants are
// named for it.
#pragma once

#include <string>
#include <string_view>

namespace verdant::testing {

struct ProbeFigures {
  int exit_status = -1;    // -1 when the keys ran out first
  int pages = 0;           // cultural pages paged on
  int numbered_pages = 0;  // of them, those showing the plant of their place
  long peak_kib = -1;      // peak resident memory of the whole process
};

// Plants named for their place in a file, so a page shows whether it came in its turn.
inline constexpr std::string_view kProbeNamePrefix = "hostile ";

inline std::string NumberedName(int number) {
  return std::string(kProbeNamePrefix) + std::to_string(number);
}

}  // namespace verdant::testing
