/*
 * Reads a low and a high height, then lists the matching sort records, with one tally zeroed by
 * the header, raised by the rows and read by the closing counts.
 */
#include "search/height_search.hpp"

#include <string>

#include "console/number_format.hpp"
#include "files/data_files.hpp"
#include "query/queries.hpp"
#include "screen_parts/search_window.hpp"
#include "search/number_field.hpp"
#include "search/selection_list.hpp"

namespace verdant {
namespace {

constexpr int kHeightWindowVariant = 4;
// An accepted number is shown one column wider than its two digits, so the low one covers 35 to 37
// and leaves 38 free.
constexpr int kLowColumn = 35;
constexpr int kHighColumn = 39;
constexpr int kHeightDigits = 2;

std::string RangeTitle(int low, int high) {
  // Each number as PutText shows one: its sign position, its digits and a
  // blank.
  return std::string(kSearchTitleStart) + IntegerItemText(low) + "through " +
         IntegerItemText(high) + "inches";
}

}  // namespace

void HeightSearch(Console& console, DataFiles& files) {
  OpenSearch(console, files, FileOf<HeightRange>(), kHeightWindowVariant);
  const int low = NumberField(console, kSearchAnswerRow, kLowColumn, HeightRange::kLowest,
                              HeightRange::kHighest, kHeightDigits);
  // The low answer is the minimum here, so the range cannot be reversed: after 12, typing 10 beeps
  // and empties the field.
  const int high = NumberField(console, kSearchAnswerRow, kHighColumn, low, HeightRange::kHighest,
                               kHeightDigits);
  const HeightRange range{low, high};

  ClassTally tally;
  SelectionHeader(console, tally, RangeTitle(range.low, range.high));
  ForEachMatch(files, range,
               [&](const SortRecordView& record) { SelectionRow(console, record, tally); });
  SelectionTallies(console, tally);
}

}  // namespace verdant
