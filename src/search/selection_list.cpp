/*
 * Prints the result list that the height and text searches share. SelectionHeader has to run
 * first, because it zeroes the tally that SelectionRow raises record by record and
 * SelectionTallies prints at the end. The caller owns the tally and passes the same one to all
 * three.
 */
#include "search/selection_list.hpp"

namespace verdant {
namespace {

constexpr std::string_view kColumnHeader =
    "Class    Height  Best/Other Uses  Common/Botanical Name  Light/Color/Season";
constexpr int kHeightColumn = 11;
constexpr int kUsesColumn = 18;
constexpr int kNamesColumn = 35;
constexpr int kLightColorSeasonColumn = 58;
constexpr std::string_view kHeightPattern = "##";

// Indexed by the number of the PlantClass value, so the words must stay in the order of that enum.
constexpr std::array<std::string_view, kPlantClassCount> kClassWords{"Annual", "Bulb", "Perennial"};

constexpr std::string_view kContinuePrompt = "* Press Enter to continue *";
constexpr int kContinueColumn = 20;
constexpr PausePrompt kPagePause{kContinueColumn, {kBrightWhite, kBlue}, kContinuePrompt};
constexpr PausePrompt kTalliesPause{kContinueColumn, kTitleColors, kContinuePrompt};

void PutCount(Console& console, std::int64_t count, bool line_end = false) {
  console.PutText(static_cast<long long>(count), line_end);
}

}  // namespace

void SelectionHeader(Console& console, ClassTally& tally, std::string_view title) {
  tally.Clear();
  HeadingWithPrintHint(console, title);
  ColumnCaption(console, kColumnHeader);
}

void SelectionRow(Console& console, const SortRecordView& record, ClassTally& tally) {
  // A record for which no class comes back is still listed, but without a class word and outside
  // the three counts.
  if (const auto plant_class = UseClassColors(console, record.Class)) {
    tally.Raise(*plant_class);
    console.PutText(kClassWords[static_cast<std::size_t>(*plant_class)]);
  }
  console.TabTo(kHeightColumn);
  console.PutFormatted(kHeightPattern, record.Height);
  console.TabTo(kUsesColumn);
  console.PutText(record.Uses);
  console.TabTo(kNamesColumn);
  console.PutText(record.Names);
  console.TabTo(kLightColorSeasonColumn);
  console.PutText(record.LightColorSeason, true);
  // Checked once per record, after its line end, so this pause falls between records and not
  // inside one.
  PauseIfWindowFull(console, kPagePause);
}

void SelectionTallies(Console& console, const ClassTally& tally) {
  UseColors(console, kTitleColors);
  console.PutText("Annuals selected:");
  PutCount(console, tally.Count(PlantClass::kAnnual));
  console.PutText(" Bulbs:");
  PutCount(console, tally.Count(PlantClass::kBulb));
  console.PutText("Perennials:");
  PutCount(console, tally.Count(PlantClass::kPerennial), true);
  Pause(console, kTalliesPause);
}

}  // namespace verdant
