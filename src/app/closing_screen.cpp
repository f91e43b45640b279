#include <string_view>
#include <vector>

#include "app/screens.hpp"

namespace verdant {
namespace {

struct Block {
  int first_row;
  std::vector<std::string_view> lines;
};

// Each line is written from column 1; its leading blanks centre it.
const Block kThanks{5,
                    {"                                HORTIVEX",
                     "                     A gardener's guide to flowering plants",
                     "               Bulbs, annuals and perennials, and how to grow them",
                     "                 Wishing you many happy years of gardening"}};
const Block kOrderForm{11,
                       {"                   Type VERDANT to print the order form",
                        "                      for the complete Database with",
                        "                    400 Annuals, Perennials, and Bulbs"}};
const Block kDedication{15,
                        {"                    Dedicated to everyone who plants bulbs in",
                         "                    the fall and waits all winter for spring,",
                         "                 and to the patient hands that keep a garden",
                         "                          growing through every season."}};

void WriteBlock(Console& console, const Block& block) {
  console.SetCursor(block.first_row, 1);
  for (const std::string_view line : block.lines) console.PutText(line, true);
}

}  // namespace

void ClosingScreen(Console& console) {
  console.ClearWindow();
  WriteBlock(console, kThanks);
  WriteBlock(console, kOrderForm);
  WriteBlock(console, kDedication);
}

}  // namespace verdant
