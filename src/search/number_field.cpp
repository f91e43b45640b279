#include "search/number_field.hpp"

#include <algorithm>
#include <string>

#include "console/glyphs.hpp"
#include "console/keys.hpp"
#include "screen_parts/list_page.hpp"

namespace verdant {
namespace {

constexpr Colors kFieldColors{kBrightWhite, kRed};
// Cursor left, an empty cell, cursor left: the last digit taken back.
const std::string kEraseLastCell = std::string{'\x1d', glyph::kLightShade, '\x1d'};

// Any value beyond this is outside every 16-bit range, so longer entries stop
// growing the number instead of overflowing it.
constexpr long long kBeyondAnyBound = 100000;

long long ValueOf(const std::string& digits) {
  long long value = 0;
  for (const char digit : digits) {
    value = std::min(value * 10 + (digit - '0'), kBeyondAnyBound);
  }
  return value;
}

bool IsDigit(std::uint8_t key) { return key >= '0' && key <= '9'; }

void ShowEmptyField(Console& console, int row, int column, int width) {
  UseColors(console, kFieldColors);
  console.SetCursor(row, column);
  console.PutText(glyph::Run(glyph::kLightShade, width));
  console.SetCursor(row, column);
}

// Reads keys until Enter with at least one digit; returns the digits typed.
std::string EditDigits(Console& console, int width) {
  std::string entry;
  for (;;) {
    const std::uint8_t key = console.WaitKey();
    if (key == keycode::kEnter && !entry.empty()) return entry;
    if (key == keycode::kBackspace && !entry.empty()) {
      entry.pop_back();
      console.PutText(kEraseLastCell);
    } else if (static_cast<int>(entry.size()) == width || !IsDigit(key)) {
      console.Beep();
    } else {
      entry.push_back(static_cast<char>(key));
      console.PutText(std::string(1, static_cast<char>(key)));
    }
  }
}

void ShowAcceptedValue(Console& console, int row, int column, int width, int typed_digits,
                       long long value) {
  console.PutText(std::string(static_cast<std::size_t>(width - typed_digits), ' '));
  console.SetCursor(row, column);
  console.PutFormatted(std::string(static_cast<std::size_t>(width), '#') + ",", value);
}

}  // namespace

std::int16_t NumberField(Console& console, int row, int column, int minimum, int maximum,
                         int width) {
  for (;;) {
    ShowEmptyField(console, row, column, width);
    const std::string entry = EditDigits(console, width);
    const long long value = ValueOf(entry);
    if (value < minimum || value > maximum) {
      console.Beep();
      continue;
    }
    ShowAcceptedValue(console, row, column, width, static_cast<int>(entry.size()), value);
    return static_cast<std::int16_t>(value);
  }
}

}  // namespace verdant
