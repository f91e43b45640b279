/*
 * Describes the sort entry screen as data and lets the shared form code run it. The layout is
 * built on the first call and reused for later plants. FillForm clears the window, writes the
 * heading, then takes the groups in order, writing each label before reading its answer straight
 * into the caller's record.
 */
#include "entry/sort_form.hpp"

#include "entry/form.hpp"

namespace verdant {
namespace {

using entry::Answer;
using entry::Form;
using entry::kLabelColors;
using R = SortRecord;

constexpr Colors kReminderColors{kYellow, entry::kFormBackground};

constexpr std::string_view kHeading = "Please fill in the following Data";
constexpr std::string_view kAdditionReminder =
    "           Enter Light Needs, Color, and Bloom Season for your Addition";
constexpr std::string_view kKeyCardReminder =
    "       Remember to use the Specific sorting names listed in the KeyCard List";
constexpr std::string_view kLightWords =
    "                      Light Needs = Sun / Part Sun / Shade";
constexpr std::string_view kColorWords =
    "               Color = Yes (for Assorted) or the color of the flower";
constexpr std::string_view kSeasonWords =
    "                       Bloom Seasons = Spring / Summer / Fall";
constexpr std::string_view kUsesHeading = "                        Best Use, and Other Uses";
constexpr std::string_view kUsesReminder =
    "        (remember again to use the KeyCard List names for sorting):";

// The Uses bar has its heading and a reminder above it.
const Form<SortRecord>& SortLayout() {
  // These lines travel with the Uses label, so they appear only once the Names answer is in.
  static const std::vector<PlacedText> uses_heading{{17, 1, {kUsesHeading}, kLabelColors},
                                                    {18, 1, {kUsesReminder}, kReminderColors}};
  // An answer's row must repeat its label's row, because FillForm takes only the column from the
  // label: Names is typed at row 15, column 31. ReadLine keeps commas, so an answer listing
  // several words stays whole. The nine-cell Class bar just fits PERENNIAL, the longest keyword.
  static const Form<SortRecord> layout{
      .heading = {{1, 20, {kHeading}, kReminderColors},
                  {3, 1, {kAdditionReminder, kKeyCardReminder}, kReminderColors},
                  {7, 1, {kLightWords, kColorWords, kSeasonWords}, kReminderColors}},
      .groups = {
          {{11, "Light Needs/Color/Bloom Season:", 33, 45, 0},
           {Answer(&R::LightColorSeason, &Console::ReadLine, 11)}},
          {{13, "Height (only put the number 3 (feet) or 18 (inches):", 54, 2, 0},
           {Answer(&R::Height, &Console::PromptInputInteger, 13)}},
          {{15, "Common Name / Botanical Name:", 31, 50, 0},
           {Answer(&R::Names, &Console::ReadLine, 15)}},
          {{20, "", 30, 26, 0, uses_heading}, {Answer(&R::Uses, &Console::ReadLine, 20)}},
          {{22, "Enter the Class of the Flower (Annual, Bulb, Perennial):", 64, 9, 0},
           {Answer(&R::Class, &Console::PromptInputText, 22)}},
      }};
  return layout;
}

}  // namespace

void SortForm(Console& console, SortRecord& record) {
  // The clear uses the colours already set, which in AddOneFlower are those the cultural form
  // left.
  entry::FillForm(console, SortLayout(), record);
}

}  // namespace verdant
