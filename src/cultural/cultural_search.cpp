/*
 * Asks for a common name and shows the matching cultural records as full-screen pages.
 * CulturalSearch reads the text, turns it into a query, draws the fixed heading once and then
 * prints one page for each record the query yields, closing with a pause. A page is the names row
 * followed by a table of labels and fields, so its layout is changed in the table rather than in
 * the printing code. The heading must come before the pages, because it also sets the text window
 * they are printed in.
 */
#include "cultural/cultural_search.hpp"

#include <array>
#include <string>

#include "files/data_files.hpp"
#include "query/queries.hpp"
#include "screen_parts/list_page.hpp"
#include "screen_parts/placed_text.hpp"
#include "screen_parts/search_window.hpp"

namespace verdant {
namespace {

constexpr int kCulturalWindowVariant = 5;
constexpr int kPageWindowTop = 4;

constexpr Colors kLabelColors = kTitleColors;
constexpr Colors kFieldColors{kLightGreen, kBlue};

const PlacedText kViewTitle{2, 25, {"Cultural Information"}};
const std::array<PlacedText, 3> kNameCaptions{{
    {3, 15, {"Common Name"}},
    {3, 31, {"Refer To:"}},
    {3, 45, {"Botanical Name"}},
}};

constexpr int kNamesRow = 4;
constexpr int kCommonNameColumn = 15;
constexpr int kBotanicalNameColumn = 45;

// Every line of a page after the names row: a label, or a field of the record.
struct PageLine {
  int row;
  int column;
  std::string_view label;
  // Null marks a label line; otherwise the label stays empty and this member pointer picks the
  // text out of whichever record is being shown.
  std::string_view CulturalRecordView::*field;
};
// Printed in this order, one entry for each row from 5 to 23, directly below the names in row 4.
constexpr std::array<PageLine, 19> kPageLines{{
    {5, 30, {}, &CulturalRecordView::ReferTo},
    {6, 33, "Class", nullptr},
    {7, 33, {}, &CulturalRecordView::Class},
    {8, 28, "Sowing Guide", nullptr},
    {9, 8, {}, &CulturalRecordView::Sowing1},
    {10, 8, {}, &CulturalRecordView::Sowing2},
    {11, 29, "Germination", nullptr},
    {12, 8, {}, &CulturalRecordView::Germination},
    {13, 28, "Transplanting", nullptr},
    {14, 8, {}, &CulturalRecordView::Transplanting},
    {15, 33, "Soil", nullptr},
    {16, 8, {}, &CulturalRecordView::Soil},
    {17, 15, "Propagation Techniques and General Comments", nullptr},
    {18, 8, {}, &CulturalRecordView::Propagation1},
    {19, 8, {}, &CulturalRecordView::Propagation2},
    {20, 8, {}, &CulturalRecordView::Propagation3},
    {21, 8, {}, &CulturalRecordView::Comments1},
    {22, 8, {}, &CulturalRecordView::Comments2},
    {23, 8, {}, &CulturalRecordView::Comments3},
}};

constexpr PausePrompt kPagePause{25, {kBrightWhite, kBlue}, " * Press Enter to Continue * "};
constexpr PausePrompt kEndPause{40, kTitleColors, "*Press Enter to Continue*"};

void PutNames(Console& console, const CulturalRecordView& record) {
  console.SetCursor(kNamesRow, kCommonNameColumn);
  UseColors(console, kFieldColors);
  console.PutText(record.CommonName);
  console.TabTo(kBotanicalNameColumn);
  console.PutText(record.BotanicalName, true);
}

void PutPageLine(Console& console, const PageLine& line, const CulturalRecordView& record) {
  const bool is_label = line.field == nullptr;
  UseColors(console, is_label ? kLabelColors : kFieldColors);
  PutPlaced(console, {line.row, line.column, {is_label ? line.label : record.*line.field}});
}

}  // namespace

void CulturalHeader(Console& console, std::string_view header_text) {
  HeadingWithPrintHint(console, header_text);
  UseColors(console, kTitleColors);
  PutPlaced(console, kViewTitle);
  for (const PlacedText& caption : kNameCaptions) PutPlaced(console, caption);
  // Comes after the title and captions in rows 2 and 3. With the window starting at row 4,
  // scrolling leaves them in place while the pages change below.
  console.SetTextWindow(kPageWindowTop, kScreenRows);
}

void CulturalPage(Console& console, const CulturalRecordView& record) {
  PutNames(console, record);
  for (const PageLine& line : kPageLines) PutPageLine(console, line, record);
  PauseIfWindowFull(console, kPagePause);
}

void CulturalEndPause(Console& console) { Pause(console, kEndPause); }

void CulturalSearch(Console& console, DataFiles& files) {
  OpenSearch(console, files, FileOf<CommonNameQuery>(), kCulturalWindowVariant);
  const std::string search_text = ReadSearchText(console);
  // An empty answer ends the search before any heading is drawn, and without the closing pause.
  if (search_text.empty()) return;

  const CommonNameQuery query(search_text);
  // The title shows the query's own key rather than the text as typed. The joined string is a
  // temporary that lives until the call returns, long enough for the string_view parameter.
  CulturalHeader(console, std::string(kSearchTitleStart) + query.Key());
  // The record's fields are views, so each page is printed inside the callback and keeps nothing
  // of the record afterwards.
  ForEachMatch(files, query,
               [&](const CulturalRecordView& record) { CulturalPage(console, record); });
  CulturalEndPause(console);
}

}  // namespace verdant
