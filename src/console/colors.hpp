// The sixteen colours of the screen by name, and a foreground and background
// pair, the way the screens name their colours: "yellow on blue" is
// Colors{kYellow, kBlue}. A background takes the first eight only.
#pragma once

#include "console/console.hpp"

namespace verdant {

inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kWhite = 7;  // light grey
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kBrightWhite = 15;

struct Colors {
  int foreground;
  int background;
};

inline void UseColors(Console& console, Colors colors) {
  console.SetColors(colors.foreground, colors.background);
}

}  // namespace verdant
