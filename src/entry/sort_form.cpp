#include "entry/sort_form.hpp"

#include "entry/form.hpp"

namespace verdant {
namespace {

using entry::Field;
using entry::Form;
using entry::kLabelColor;
using R = SortRecord;

constexpr int kReminderColor = 14;  // yellow

const Form<SortRecord>& SortLayout() {
  static const Form<SortRecord> layout{
      .heading =
          {
              {1, 20, kReminderColor, {"Please fill in the following Data"}},
              {3,
               1,
               kReminderColor,
               {"           Enter Light Needs, Color, and Bloom Season for your Addition"}},
              {4,
               1,
               kReminderColor,
               {"       Remember to use the Specific sorting names listed in the KeyCard List", "",
                "", "                      Light Needs = Sun / Part Sun / Shade",
                "               Color = Yes (for Assorted) or the color of the flower",
                "                       Bloom Seasons = Spring / Summer / Fall"}},
          },
      .groups = {
          {{11, "Light Needs/Color/Bloom Season:", 33, 45, 0},
           {Field(&R::LightColorSeason, &Console::ReadLine, 11)}},
          {{13, "Height (only put the number 3 (feet) or 18 (inches):", 54, 2, 0},
           {Field(&R::Height, &Console::PromptInputInteger, 13)}},
          {{15, "Common Name / Botanical Name:", 31, 50, 0},
           {Field(&R::Names, &Console::ReadLine, 15)}},
          {{20,
            "",
            30,
            26,
            0,
            {{17, 1, kLabelColor, {"                        Best Use, and Other Uses"}},
             {18,
              1,
              kReminderColor,
              {"        (remember again to use the KeyCard List names for sorting):", ""}}}},
           {Field(&R::Uses, &Console::ReadLine, 20)}},
          {{22, "Enter the Class of the Flower (Annual, Bulb, Perennial):", 64, 9, 0},
           {Field(&R::Class, &Console::PromptInputText, 22)}},
      }};
  return layout;
}

}  // namespace

void SortForm(Console& console, SortRecord& record) {
  entry::FillForm(console, SortLayout(), record);
}

}  // namespace verdant
