// Several criteria of the sort file's searches at once, as the command
// search takes them: a record is found when every criterion holds, each
// asked as its own menu choice asks it. One criterion finds exactly what
// its choice finds.
#pragma once

#include <vector>

#include "query/queries.hpp"

namespace verdant {

struct SearchCriteria {
  using Record = SortRecordView;

  std::vector<SortTextQuery> texts;
  std::vector<HeightRange> heights;

  bool Matches(const SortRecordView& record) const {
    for (const SortTextQuery& text : texts) {
      if (!text.Matches(record)) return false;
    }
    for (const HeightRange& range : heights) {
      if (!range.Matches(record)) return false;
    }
    return true;
  }

  // The skim looks for one text, the longest key (the likeliest to pass
  // over most records), and the rest are matched on the records it hands
  // on: a key alone keeps the skim on its fastest path, which a range
  // beside it would leave. With no text to look for, it takes the range
  // every height criterion holds in.
  SkimFilter Skim() const;
};

}  // namespace verdant
