// The full-screen form on which the fifteen fields of a new plant's cultural
// line are typed.
#pragma once

#include "console/console.hpp"
#include "format/records.hpp"

namespace verdant {

// Overwrites every field of the record with what is typed for it; expects the
// text window at rows 1-25 and leaves the colours at 12 on 1.
void CulturalForm(Console& console, CulturalRecord& record);

}  // namespace verdant
