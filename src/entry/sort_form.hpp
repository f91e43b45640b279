// The full-screen form on which the five fields of a new plant's sort line are
// typed, with a reminder of the sorting words the searches expect.
#pragma once

#include "console/console.hpp"
#include "format/records.hpp"

namespace verdant {

// Overwrites every field of the record with what is typed for it; expects the
// text window at rows 1-25 and leaves the colours at 12 on 1.
void SortForm(Console& console, SortRecord& record);

}  // namespace verdant
