/*
 * Puts up the fixed parts of a paged list and stops it when a page is full. The heading clears the
 * window, then the caption narrows the text window to the rows from 3 down, where the list runs.
 * The steps share no state but the console's own colours, cursor and window.
 */
#include "screen_parts/list_page.hpp"

#include <array>

#include "format/records.hpp"

namespace verdant {
namespace {

constexpr std::string_view kPrintHint = "(PRINT SCRN) to print";
constexpr int kPrintHintColumn = 59;
constexpr Colors kPrintHintColors{kLightRed, kBlue};

constexpr int kListWindowTop = 3;
constexpr int kLastListRow = 22;
constexpr int kPauseRow = 24;

struct ClassKeyword {
  std::string_view keyword;
  PlantClass plant_class;
  int foreground;
};
constexpr std::array<ClassKeyword, kPlantClassCount> kClassKeywords{{
    {kAnnualClass, PlantClass::kAnnual, kLightMagenta},
    {kBulbClass, PlantClass::kBulb, kLightRed},
    {kPerennialClass, PlantClass::kPerennial, kLightGreen},
}};

// Matches the whole field exactly, so a different case or added blanks give null.
const ClassKeyword* FindKeyword(std::string_view class_field) {
  for (const ClassKeyword& entry : kClassKeywords) {
    if (entry.keyword == class_field) return &entry;
  }
  return nullptr;
}

}  // namespace

void HeadingWithPrintHint(Console& console, std::string_view title) {
  UseColors(console, kTitleColors);
  console.ClearWindow();
  console.PutText(title, true);
  console.SetCursor(1, kPrintHintColumn);
  UseColors(console, kPrintHintColors);
  console.PutText(kPrintHint, true);
}

void ColumnCaption(Console& console, std::string_view caption) {
  UseColors(console, kCaptionColors);
  console.PutText(caption, true);
  // Set last: the caption is still written under the window in force before.
  console.SetTextWindow(kListWindowTop, kScreenRows);
}

// An unknown class returns nullopt and leaves the colours as they were.
std::optional<PlantClass> UseClassColors(Console& console, std::string_view class_field) {
  const ClassKeyword* entry = FindKeyword(class_field);
  if (entry == nullptr) return std::nullopt;
  UseColors(console, {entry->foreground, kBlue});
  return entry->plant_class;
}

void Pause(Console& console, const PausePrompt& pause) {
  UseColors(console, pause.colors);
  console.SetCursor(kPauseRow, pause.column);
  console.PromptInputText(pause.prompt);
}

// With the cursor on row 22 it returns at once; on row 23 it pauses and clears. The pause's
// colours are then in effect, not the list's.
void PauseIfWindowFull(Console& console, const PausePrompt& pause) {
  if (console.CursorRow() <= kLastListRow) return;
  Pause(console, pause);
  console.ClearWindow();
}

}  // namespace verdant
