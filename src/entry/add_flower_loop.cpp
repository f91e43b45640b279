#include "entry/add_flower_loop.hpp"

#include <string>

#include "entry/cultural_form.hpp"
#include "entry/form.hpp"
#include "entry/sort_form.hpp"
#include "files/data_files.hpp"

namespace verdant {
namespace {

// Each plant's cultural form starts on a screen cleared in yellow on blue.
constexpr int kClearedScreenForeground = kYellow;
constexpr int kQuestionRow = 25;
constexpr int kQuestionColumn = 10;
constexpr std::string_view kAnotherFlowerQuestion =
    "Do you wish to add another flower to the data?  (Y=YES/N=NO)       ";

// The cultural line is written and its file closed before the sort form is
// shown, so at most one data file is ever open. Both files are tried first,
// on every pass since either may have changed meanwhile: a file that cannot
// take its line then ends the program before anything is typed, and before
// a cultural line is stored that would have no sort line.
void AddOneFlower(Console& console, DataFiles& files, CulturalRecord& cultural, SortRecord& sort) {
  files.CloseAllFiles();
  files.CheckCanAppend(kCulturalFileName);
  files.CheckCanAppend(kSortFileName);
  files.OpenForAppending(kCulturalFileName);
  console.SetColors(kClearedScreenForeground, entry::kFormBackground);
  console.ClearWindow();
  CulturalForm(console, cultural);
  files.AppendCulturalRecord(cultural);
  files.CloseDataFile();
  files.OpenForAppending(kSortFileName);
  SortForm(console, sort);
  files.AppendSortRecord(sort);
}

// Asked in the colours the sort form left.
bool WantsAnotherFlower(Console& console) {
  console.SetCursor(kQuestionRow, kQuestionColumn);
  const std::string answer = console.PromptInputText(kAnotherFlowerQuestion);
  return answer == "y" || answer == "Y";
}

}  // namespace

void AddFlowerLoop(Console& console, DataFiles& files) {
  // Each form overwrites every field, so the same two records serve every pass.
  CulturalRecord cultural;
  SortRecord sort;
  do {
    AddOneFlower(console, files, cultural, sort);
  } while (WantsAnotherFlower(console));
  files.CloseDataFile();
}

}  // namespace verdant
