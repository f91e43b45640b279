// One record's line read in place, as a chunk's scan reads it: for the tests
// that are handed a record's line and check that it is the record's own.
#pragma once

#include <string>
#include <string_view>

#include "base/byte_kernels.hpp"
#include "format/record_in_place.hpp"

namespace verdant::testing {

// Whether line is one record that the in-place reader reads whole, read as
// record: padded, for the reader looks at the block after its end, and its
// texts viewed in padded.
template <typename View>
bool ReadInPlace(std::string_view line, std::string& padded, View& record) {
  padded.assign(line);
  padded.append(kKernelBlockBytes, '"');
  const char* next = padded.data();
  const char* const end = padded.data() + line.size();
  return ReadRecordInPlace(next, end, record) == InPlaceResult::kRead && next == end;
}

}  // namespace verdant::testing
