// The result list of the sort-file searches: a two-row heading, one coloured
// row per record with page pauses, and the closing count of each class.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.hpp"
#include "format/records.hpp"
#include "screen_parts/list_page.hpp"

namespace verdant {

// Rows shown per class. The counters are 64-bit: a 16-bit counter would wrap
// to a negative count after 32767 rows of one class in a large file.
class ClassTally {
 public:
  void Clear() { counts_.fill(0); }
  void Raise(PlantClass plant_class) { ++counts_[Index(plant_class)]; }
  std::int64_t Count(PlantClass plant_class) const { return counts_[Index(plant_class)]; }

 private:
  static std::size_t Index(PlantClass plant_class) { return static_cast<std::size_t>(plant_class); }
  std::array<std::int64_t, kPlantClassCount> counts_{};
};

// Zeroes the tally, clears the screen, writes the title and the column
// header and makes rows 3 to 25 the text window.
void SelectionHeader(Console& console, ClassTally& tally, std::string_view title);
// One record as one row (more when its fields are long), counted by class;
// pauses when the window is full.
void SelectionRow(Console& console, const SortRecordView& record, ClassTally& tally);
// The three counts, then a pause for Enter.
void SelectionTallies(Console& console, const ClassTally& tally);

}  // namespace verdant
