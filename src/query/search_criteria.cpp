#include "query/search_criteria.hpp"

#include <algorithm>

namespace verdant {

SkimFilter SearchCriteria::Skim() const {
  const auto longest = std::max_element(
      texts.begin(), texts.end(), [](const SortTextQuery& shorter, const SortTextQuery& longer) {
        return shorter.Key().size() < longer.Key().size();
      });
  if (longest != texts.end() && !longest->Key().empty()) return longest->Skim();
  if (heights.empty()) return {};
  HeightRange every = heights.front();
  for (const HeightRange& range : heights) {
    every.low = std::max(every.low, range.low);
    every.high = std::min(every.high, range.high);
  }
  // Ranges that share no height leave low above high: the skim then passes
  // no record, as Matches takes none.
  return every.Skim();
}

}  // namespace verdant
