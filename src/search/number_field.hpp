// A small in-place editor for a whole number: digits only, Backspace to take
// the last one back, and Enter accepted only for a value within the bounds.
#pragma once

#include <cstdint>

#include "console/console.hpp"

namespace verdant {

// Edits a field of width cells at (row, column) and returns the accepted
// value, shown right-aligned over width + 1 columns from the field's first
// cell. Expects width of at least 1 and minimum no larger than maximum.
std::int16_t NumberField(Console& console, int row, int column, int minimum, int maximum,
                         int width);

}  // namespace verdant
