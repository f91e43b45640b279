#include "search/text_search.hpp"

#include <array>
#include <string>

#include "base/search_key.hpp"
#include "screen_parts/search_window.hpp"
#include "search/selection_list.hpp"

namespace verdant {
namespace {

// The field each choice tests; the choice is also its search window variant.
constexpr std::array<std::string_view SortRecordView::*, 3> kTestedFields{
    &SortRecordView::Names, &SortRecordView::Uses, &SortRecordView::LightColorSeason};

}  // namespace

void TextSearch(Console& console, DataFiles& files, int choice) {
  if (choice < 1 || choice > static_cast<int>(kTestedFields.size())) return;
  const auto tested_field = kTestedFields[static_cast<std::size_t>(choice - 1)];

  files.CloseAllFiles();
  files.OpenForReading(kSortFileName);
  SearchWindow(console, choice);
  const std::string search_text = ReadSearchText(console);
  if (search_text.empty()) return;

  SearchKey key(search_text);
  ClassTally tally;
  SelectionHeader(console, tally, std::string(kSearchTitleStart) + key.Text());
  files.ForEachSortRecord([&](const SortRecordView& record) {
    if (key.FoundIn(record.*tested_field)) SelectionRow(console, record, tally);
  });
  SelectionTallies(console, tally);
}

}  // namespace verdant
