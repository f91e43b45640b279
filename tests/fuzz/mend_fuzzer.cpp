// The mend of check --fix over any bytes, as either data file: each input
// is written as the file, mended, and held to every promise of the mend
// (tests/commands/mend_property.hpp); a broken promise aborts with what it
// was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/mend_property.hpp"
#include "format/records.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the file; the rest is its bytes.
  const bool cultural = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string broken =
      cultural ? verdant::testing::MendBreaksAPromise<verdant::CulturalRecord>(bytes)
               : verdant::testing::MendBreaksAPromise<verdant::SortRecord>(bytes);
  if (!broken.empty()) {
    std::fprintf(stderr, "the mend broke a promise: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
