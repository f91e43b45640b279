// What the selection list, the cultural pages and the flower listing have in
// common: the heading with the print hint, the class colours and the pauses.
#pragma once

#include <optional>
#include <string_view>

#include "console/colors.hpp"
#include "console/console.hpp"

namespace verdant {

inline constexpr Colors kTitleColors{kYellow, kBlue};
inline constexpr Colors kCaptionColors{kBrightWhite, kBlue};

// The start of every search's title; the search's own key or range follows.
inline constexpr std::string_view kSearchTitleStart = "Searching for ";

// Clears the whole screen and writes the title on row 1, with the print hint
// over its right end. Expects the text window to be the whole screen.
void HeadingWithPrintHint(Console& console, std::string_view title);
// The column caption on row 2; rows 3 to 25 then become the list's window.
void ColumnCaption(Console& console, std::string_view caption);

enum class PlantClass { kAnnual, kBulb, kPerennial };
inline constexpr int kPlantClassCount = 3;

// The class keywords are compared whole and with case significant. A keyword
// class sets its row colours; any other class leaves the colours in
// force, so such a row looks like the one above it.
std::optional<PlantClass> UseClassColors(Console& console, std::string_view class_field);

// A prompt on row 24 whose answer is thrown away.
struct PausePrompt {
  int column;
  Colors colors;
  std::string_view prompt;
};
void Pause(Console& console, const PausePrompt& pause);
// A cursor that has passed the last list row means the window is full: pause,
// then clear the window for the next page, which keeps the heading rows.
void PauseIfWindowFull(Console& console, const PausePrompt& pause);

}  // namespace verdant
