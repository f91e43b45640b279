// libFuzzer target over the rows made straight from a record's line: reads
// the input's first line in place as a sort record and as a cultural one,
// and stops the run where the row made of a line that reads differs from
// the printer's, field by field, or is made or left against the model (see
// usual_line_reference.hpp).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/usual_line_reference.hpp"
#include "format/records.hpp"

namespace verdant {
namespace {

template <typename View>
void CheckRowOf(std::string_view line) {
  std::string padded;
  View record;
  if (!testing::ReadInPlace(line, padded, record)) return;
  const std::string fault = testing::RowOfLineFault<View>(line);
  if (fault.empty()) return;
  std::fprintf(stderr, "the row of a line: %s\n", fault.c_str());
  std::abort();
}

}  // namespace
}  // namespace verdant

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_feed = input.find('\n');
  if (line_feed == std::string_view::npos) return 0;
  const std::string_view line = input.substr(0, line_feed + 1);
  verdant::CheckRowOf<verdant::SortRecordView>(line);
  verdant::CheckRowOf<verdant::CulturalRecordView>(line);
  return 0;
}
