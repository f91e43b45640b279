/*
 * Draws the program's last screen from a constant table of three text blocks. Each entry holds its
 * start row, its start column and its lines, so wording or position changes in the table alone and
 * the drawing loop stays as it is.
 */
#include <array>

#include "app/closing_screen.hpp"
#include "screen_parts/placed_text.hpp"

namespace verdant {
namespace {

// Each line is written from column 1; its leading blanks centre it.
const std::array<PlacedText, 3> kClosingTexts{{
    {5,
     1,
     {"                                HORTIVEX",
      "                     A gardener's guide to flowering plants",
      "               Bulbs, annuals and perennials, and how to grow them",
      "                 Wishing you many happy years of gardening"}},
    {11,
     1,
     {"                   Type VERDANT to print the order form",
      "                      for the complete Database with",
      "                    400 Annuals, Perennials, and Bulbs"}},
    {15,
     1,
     {"                    Dedicated to everyone who plants bulbs in",
      "                    the fall and waits all winter for spring,",
      "                 and to the patient hands that keep a garden",
      "                          growing through every season."}},
}};

}  // namespace

void ClosingScreen(Console& console) {
  // Clearing has to come first, as it would wipe out blocks already written.
  console.ClearWindow();
  for (const PlacedText& text : kClosingTexts) PutPlaced(console, text);
}

}  // namespace verdant
