#include "search/height_search.hpp"

#include <string>

#include "query/queries.hpp"
#include "screen_parts/search_window.hpp"
#include "search/number_field.hpp"
#include "search/selection_list.hpp"

namespace verdant {
namespace {

constexpr int kHeightWindowVariant = 4;
constexpr int kLowColumn = 35;
constexpr int kHighColumn = 39;
constexpr int kHeightDigits = 2;

// A number as the title shows it: a sign position (blank or minus), then the
// digits.
std::string NumberText(int value) {
  std::string text(1, value < 0 ? '-' : ' ');
  text += std::to_string(value < 0 ? -value : value);
  return text;
}

std::string RangeTitle(int low, int high) {
  return std::string(kSearchTitleStart) + NumberText(low) + " through " + NumberText(high) +
         " inches";
}

}  // namespace

void HeightSearch(Console& console, DataFiles& files) {
  OpenSearch(console, files, FileOf<HeightRange>(), kHeightWindowVariant);
  const int low = NumberField(console, kSearchAnswerRow, kLowColumn, HeightRange::kLowest,
                              HeightRange::kHighest, kHeightDigits);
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
