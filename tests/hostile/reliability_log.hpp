// The figures scripts/reliability sums up: each tried case of a category adds
// one line to the file VERDANT_RELIABILITY_LOG names (nothing when it is not
// set), with the faults it injected, the lines it found lost and the crashes
// of the program under test.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace verdant::testing {

inline constexpr std::string_view kHostileDataCategory = "hostile data";
inline constexpr std::string_view kFileFaultsCategory = "file faults";

struct CaseFigures {
  int faults_injected = 0;
  int lines_lost = 0;
  int crashes = 0;
};

inline void RecordReliabilityCase(std::string_view category, CaseFigures figures = {}) {
  const char* log = std::getenv("VERDANT_RELIABILITY_LOG");
  if (log == nullptr || *log == '\0') return;
  const std::string line =
      std::string(category) + "\t1\t" + std::to_string(figures.faults_injected) + "\t" +
      std::to_string(figures.lines_lost) + "\t" + std::to_string(figures.crashes) + "\n";
  // One write to a file opened for appending, so that tests running at the
  // same time never mix their lines.
  const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace verdant::testing
