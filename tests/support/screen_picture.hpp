// The screen pictures of tests/screens (see the README there), read for the
// C++ tests and compared with the memory screen. The end-to-end tests read
// the same files (tests/e2e/screen_pictures.py) and compare them with tmux's
// screen, so each screen's look is written down once.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.hpp"

namespace verdant::testing {

struct PictureCell {
  char32_t glyph = U' ';  // as a Unicode terminal shows it
  int foreground = 0;
  int background = 0;
  bool blink = false;
  bool varies = false;  // neither glyph nor colours are compared
};

struct PictureCursor {
  std::optional<bool> shown;  // none: the picture does not say
  int row = 0;                // 0 when hidden: anywhere
  int column = 0;
};

struct ScreenPicture {
  std::string name;
  std::vector<std::string> text;  // the screen rows as written, for messages
  std::vector<std::vector<PictureCell>> cells;
  std::optional<PictureCursor> cursor;
};

// Throws std::runtime_error naming the file and line of what is wrong in it.
ScreenPicture LoadScreenPicture(const std::filesystem::path& file);

// The folder of the pictures, and the picture tests/screens/NAME.screen.
const std::filesystem::path& ScreenPicturesFolder();
ScreenPicture ScreenPictureNamed(std::string_view name);

// Every cell's glyph, background and blink, the foreground of every cell
// whose glyph shows one (a blank's cannot be seen), and the cursor when the
// picture places it. The failure names the rows and columns that differ.
::testing::AssertionResult ShowsPicture(const Screen& screen, const ScreenPicture& picture);

}  // namespace verdant::testing
