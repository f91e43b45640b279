/*
 * Turns a menu choice and a typed text into a query on one field of the sort file, then lists and
 * counts the matches.
 */
#include "search/text_search.hpp"

#include <string>

#include "files/data_files.hpp"
#include "query/queries.hpp"
#include "screen_parts/search_window.hpp"
#include "search/selection_list.hpp"

namespace verdant {
namespace {

// Choices 1 to 3 in order; the choice is also its search window variant.
constexpr SortTextField kTestedFields[] = {SortTextField::kNames, SortTextField::kUses,
                                           SortTextField::kLightColorSeason};
constexpr int kTextChoices = static_cast<int>(std::size(kTestedFields));

}  // namespace

void TextSearch(Console& console, DataFiles& files, int choice) {
  if (choice < 1 || choice > kTextChoices) return;

  // The one number picks both window and field: choice 2 draws variant 2 and tests
  // kTestedFields[1], the uses.
  OpenSearch(console, files, FileOf<SortTextQuery>(), choice);
  const std::string search_text = ReadSearchText(console);
  // Leaves before SelectionHeader clears the screen, so the prompt box is still showing and no
  // pause is asked for.
  if (search_text.empty()) return;

  const SortTextQuery query(kTestedFields[choice - 1], search_text);
  ClassTally tally;
  SelectionHeader(console, tally, std::string(kSearchTitleStart) + query.Key());
  ForEachMatch(files, query,
               [&](const SortRecordView& record) { SelectionRow(console, record, tally); });
  SelectionTallies(console, tally);
}

}  // namespace verdant
