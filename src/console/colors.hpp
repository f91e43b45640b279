// A foreground and background pair, the way the screens name their colours.
#pragma once

#include "console/console.hpp"

namespace verdant {

struct Colors {
  int foreground;
  int background;
};

inline void UseColors(Console& console, Colors colors) {
  console.SetColors(colors.foreground, colors.background);
}

}  // namespace verdant
