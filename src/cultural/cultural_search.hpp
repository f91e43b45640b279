// Menu choice 5: a page of growing notes for every plant of the cultural file
// whose common name holds a typed text, regardless of the case of a to z.
#pragma once

#include <string_view>

#include "console/console.hpp"
#include "format/records.hpp"

namespace verdant {

class DataFiles;

void CulturalSearch(Console& console, DataFiles& files);

// Clears the screen, writes the three heading rows and makes rows 4 to 25 the
// text window.
void CulturalHeader(Console& console, std::string_view header_text);
// One record's fields at their fixed places, then the page pause.
void CulturalPage(Console& console, const CulturalRecordView& record);
void CulturalEndPause(Console& console);

}  // namespace verdant
