#include "entry/cultural_form.hpp"

#include "entry/form.hpp"

namespace verdant {
namespace {

using entry::Answer;
using entry::Form;
using R = CulturalRecord;

constexpr Colors kTopLineColors{kBrightWhite, entry::kFormBackground};
constexpr std::string_view kTopLine = "PRESS (CAPSLOCK) KEY TO ENTER DATA IN CAPITALS";
// The notes bars all start here, so their continuation bars stand under them.
constexpr int kNotesBar = 15;
constexpr int kNotesBarLength = 65;

constexpr auto kPromptInput = &Console::PromptInputText;  // names: one item, trimmed
constexpr auto kReadLine = &Console::ReadLine;            // notes: as typed, commas too

// The Comments label goes on row 23 so that its last bar's line end on row 25
// scrolls the whole screen up by one: the top line leaves, and the comments
// are typed on rows 22-24.
const Form<CulturalRecord>& CulturalLayout() {
  static const Form<CulturalRecord> layout{
      .heading = {{1, 15, {kTopLine}, kTopLineColors}},
      .groups = {
          {{2, "Common Name of Flower to be Added:", 36, 25, 0},
           {Answer(&R::CommonName, kPromptInput, 2)}},
          {{4, "Refer To:", 11, 25, 0}, {Answer(&R::ReferTo, kPromptInput, 4)}},
          {{6, "Botanical Name:", 17, 39, 0}, {Answer(&R::BotanicalName, kPromptInput, 6)}},
          {{8, "Class:", 8, 10, 0}, {Answer(&R::Class, kPromptInput, 8)}},
          {{10, "Sowing Guide:", kNotesBar, kNotesBarLength, 1},
           {Answer(&R::Sowing1, kReadLine, 10), Answer(&R::Sowing2, kReadLine, 11)}},
          {{13, "Germination:", kNotesBar, kNotesBarLength, 0},
           {Answer(&R::Germination, kReadLine, 13)}},
          {{15, "Transplant:", kNotesBar, kNotesBarLength, 0},
           {Answer(&R::Transplanting, kReadLine, 15)}},
          {{17, "Soil:", kNotesBar, kNotesBarLength, 0}, {Answer(&R::Soil, kReadLine, 17)}},
          {{19, "Propagation:", kNotesBar, kNotesBarLength, 2},
           {Answer(&R::Propagation1, kReadLine, 19), Answer(&R::Propagation2, kReadLine, 20),
            Answer(&R::Propagation3, kReadLine, 21)}},
          {{23, "Comments:", kNotesBar, kNotesBarLength, 2},
           {Answer(&R::Comments1, kReadLine, 22), Answer(&R::Comments2, kReadLine, 23),
            Answer(&R::Comments3, kReadLine, 24)}},
      }};
  return layout;
}

}  // namespace

void CulturalForm(Console& console, CulturalRecord& record) {
  entry::FillForm(console, CulturalLayout(), record);
}

}  // namespace verdant
