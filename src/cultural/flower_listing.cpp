/*
 * Lists the whole cultural file as a four-column table. FlowerListing opens the search window and
 * reads a text first, then puts up the headings, writes one row for each record the query hands
 * over and finishes with a closing prompt. The header must come before the rows, since it sets the
 * text window they fill.
 */
#include "cultural/flower_listing.hpp"

#include "files/data_files.hpp"
#include "query/queries.hpp"
#include "screen_parts/list_page.hpp"
#include "screen_parts/search_window.hpp"

namespace verdant {
namespace {

constexpr int kListingWindowVariant = 6;
constexpr std::string_view kCaption =
    "Common Name         Botanical Name      Refer To            Class";
// One column left of their captions.
constexpr int kBotanicalNameColumn = 20;
constexpr int kReferToColumn = 40;
constexpr int kClassColumn = 60;

constexpr PausePrompt kPagePause{25, kTitleColors, "* Press Enter To Continue *"};
constexpr PausePrompt kEndPause{20, kCaptionColors, "*Press Enter to Continue*"};

}  // namespace

void ListingHeader(Console& console) {
  // The listing has no title; row 1 holds only the print hint.
  HeadingWithPrintHint(console, "");
  ColumnCaption(console, kCaption);
}

// All four texts share one type, so a swapped pair still compiles: refer_to is passed before
// botanical_name but shown after it.
void ListingRow(Console& console, std::string_view common_name, std::string_view refer_to,
                std::string_view botanical_name, std::string_view class_field) {
  // Set before the first text so that the whole row takes the colours.
  UseClassColors(console, class_field);
  console.PutText(common_name);
  console.TabTo(kBotanicalNameColumn);
  console.PutText(botanical_name);
  console.TabTo(kReferToColumn);
  console.PutText(refer_to);
  console.TabTo(kClassColumn);
  console.PutText(class_field, true);
  PauseIfWindowFull(console, kPagePause);
}

void ListingEndPause(Console& console) { Pause(console, kEndPause); }

void FlowerListing(Console& console, DataFiles& files) {
  OpenSearch(console, files, FileOf<EveryCulturalRecord>(), kListingWindowVariant);
  // An empty text leaves before anything is listed; any other text only lets the listing go ahead
  // and filters nothing.
  if (ReadSearchText(console).empty()) return;

  ListingHeader(console);
  ForEachMatch(files, EveryCulturalRecord{}, [&](const CulturalRecordView& record) {
    ListingRow(console, record.CommonName, record.ReferTo, record.BotanicalName, record.Class);
  });
  // Also reached when no record was visited, with only the headings above the prompt.
  ListingEndPause(console);
}

}  // namespace verdant
