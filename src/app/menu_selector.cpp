#include "app/menu_selector.hpp"

#include <string>

#include "base/fatal.hpp"
#include "console/colors.hpp"
#include "console/keys.hpp"

namespace verdant {
namespace {

constexpr int kFirstItemRow = 11;
constexpr Colors kItemColors{kBrightWhite, kRed};
constexpr Colors kBarColors{kRed, kWhite};

// "1  Search by Name": the position's digit, two blanks, the text.
std::string ItemLine(const MenuTable& items, int position) {
  return std::string(1, static_cast<char>('0' + position)) + "  " + items[position - 1];
}

void WriteItem(Console& console, const MenuTable& items, int position, int column,
               bool highlighted) {
  console.SetCursor(kFirstItemRow - 1 + position, column);
  if (highlighted) UseColors(console, kBarColors);
  console.PutText(ItemLine(items, position), true);
  if (highlighted) UseColors(console, kItemColors);
}

// Top to bottom, in the colours in effect (15 on 4) but for the bar.
void DrawItems(Console& console, const MenuTable& items, int column, int highlighted_index) {
  for (int position = 1; position <= static_cast<int>(items.size()); ++position) {
    WriteItem(console, items, position, column, position - 1 == highlighted_index);
  }
}

}  // namespace

int MenuSelector(Console& console, const MenuTable& items, int column_base) {
  // A menu without items has nothing to draw and nothing to choose.
  if (items.empty()) FatalReport(kIllegalFunctionCall);
  const int n = static_cast<int>(items.size());
  const int column = column_base + 5;
  int highlighted = 0;

  // The first drawing starts with the bar on item 1; the bar's line sets
  // 15 on 4 back for the lines below it.
  DrawItems(console, items, column, highlighted);

  for (;;) {
    const Key key = console.ReadKey();
    const bool extended = key.extended;
    const std::uint8_t code = key.code;

    if (extended && code == scan::kUp) highlighted = highlighted > 0 ? highlighted - 1 : n - 1;
    if (extended && code == scan::kDown) highlighted = highlighted < n - 1 ? highlighted + 1 : 0;

    DrawItems(console, items, column, highlighted);

    // The digit test comes after the redraw, so a digit returns with the bar
    // still where it was. Scan codes are left out: Alt+N and Alt+M carry the
    // codes of "1" and "2" but are not the digit keys.
    bool chosen = !extended && code == keycode::kEnter;
    for (int position = 1; position <= n && !extended; ++position) {
      if (code == '0' + position) {
        highlighted = position - 1;
        chosen = true;
      }
    }
    if (chosen) return highlighted + 1;
  }
}

MenuTable MenuItems() {
  return {"Search by Name",
          "Search by Uses",
          "Search by Light/Color/Season",
          "Search by Height",
          "Cultural Information by Name",
          "List Flowers",
          "Add Your Own Flower Data",
          "Quit to DOS"};
}

}  // namespace verdant
