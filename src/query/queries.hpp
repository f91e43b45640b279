// What menu choices 1 to 6 find in the flower files, apart from how it is
// shown. The screens and the commands for scripts ask these same queries
// through the same read loop, so they find the same records in the same
// order.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/search_key.hpp"
#include "files/data_files.hpp"
#include "format/records.hpp"

namespace verdant {

// Choices 1, 2 and 3: the sort record's field that each tests.
enum class SortTextField { kNames, kUses, kLightColorSeason };

// A text found in one field of the sort records, a to z folded.
class SortTextQuery {
 public:
  using Record = SortRecordView;
  SortTextQuery(SortTextField field, std::string_view text);

  // The text as the list's title shows it: folded.
  const std::string& Key() const { return key_.Text(); }
  bool Matches(const SortRecordView& record) const { return key_.FoundIn(record.*field_); }
  // A record that holds the key in a field holds it.
  SkimFilter Skim() const { return {.folded_key = key_.Text(), .integer_range = std::nullopt}; }

 private:
  std::string_view SortRecordView::*field_;
  SearchKey key_;
};

// Choice 4: the plants whose Height lies from low to high, both included.
struct HeightRange {
  using Record = SortRecordView;
  // The bounds either end may take.
  static constexpr int kLowest = 1;
  static constexpr int kHighest = 99;
  static bool Valid(int low, int high) { return kLowest <= low && low <= high && high <= kHighest; }

  int low;
  int high;
  bool Matches(const SortRecordView& record) const {
    return low <= record.Height && record.Height <= high;
  }
  SkimFilter Skim() const { return {.folded_key = {}, .integer_range = std::pair{low, high}}; }
};

// Choice 5: a text found in the common name of the cultural records.
class CommonNameQuery {
 public:
  using Record = CulturalRecordView;
  explicit CommonNameQuery(std::string_view text) : key_(text) {}

  const std::string& Key() const { return key_.Text(); }
  bool Matches(const CulturalRecordView& record) const { return key_.FoundIn(record.CommonName); }
  SkimFilter Skim() const { return {.folded_key = key_.Text(), .integer_range = std::nullopt}; }

 private:
  SearchKey key_;
};

// Choice 6: every cultural record.
struct EveryCulturalRecord {
  using Record = CulturalRecordView;
  bool Matches(const CulturalRecordView& /*record*/) const { return true; }
  SkimFilter Skim() const { return {}; }
};

// The file a query reads.
template <typename Query>
constexpr std::string_view FileOf() {
  return Query::Record::kFileName;
}

// Hands every record of the open file that the query matches to visit, in
// file order. A query's Matches is const and throws nothing: a large file
// is matched on several threads at once; its Skim passes every record
// Matches takes.
template <typename Query, typename Visit>
void ForEachMatch(DataFiles& files, const Query& query, Visit&& visit) {
  files.ForEachMatching<typename Query::Record>(
      [&query](const typename Query::Record& record) { return query.Matches(record); },
      std::forward<Visit>(visit), query.Skim());
}

}  // namespace verdant
