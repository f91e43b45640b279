// Every screen picture of this folder, compared with the memory screen after
// the whole program has been driven to it: the same keys as the end-to-end
// tests press in tmux, over the same garden of data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_loop.hpp"
#include "console/keys.hpp"
#include "files/data_files.hpp"
#include "support/screen_picture.hpp"
#include "support/scripted_terminal.hpp"
#include "support/temp_folder.hpp"

namespace verdant::testing {
namespace {

const std::filesystem::path& kPictures = ScreenPicturesFolder();

using Script = std::vector<Key>;

Script Typed(std::string_view text) {
  Script keys;
  for (const char c : text) keys.push_back(Key::Char(static_cast<std::uint8_t>(c)));
  return keys;
}

Script Down(int times) { return Script(static_cast<std::size_t>(times), Key::Scan(scan::kDown)); }

Script operator+(Script keys, const Script& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// The answers of one added plant, each ended by Enter: the cultural form up
// to the comments, the comments, then the sort form.
const Script kCulturalUpToComments = Typed(
    "DWARF TULIP\rTULIP\rTulipa tarda\rBULB\rPlant 4\" deep, in fall\r5 inches apart\r"
    "Shoots in early spring\rRarely needed\rGritty, well-drained\rOffsets\rSeed\r\r");
const Script kComments = Typed("Naturalises in sun\rHardy to zone 5\rStar-shaped flowers\r");
const Script kSortForm =
    Typed("Sun, Yellow, Spring\r4\rDWARF TULIP / T. tarda\rRock Garden\rBULB\r");
const Script kAddOnePlant =
    Typed("7") + kCulturalUpToComments + kComments + kSortForm + Typed("N\r");

struct PictureCase {
  std::string picture;  // NAME of NAME.screen
  std::string garden;   // a folder of gardens/
  Script keys;
};

void PrintTo(const PictureCase& step, std::ostream* out) { *out << step.picture; }

std::vector<PictureCase> Cases() {
  std::vector<PictureCase> cases;
  for (int item = 1; item <= 8; ++item) {
    cases.push_back({"main_menu_" + std::to_string(item), "empty", Down(item - 1)});
  }
  const std::vector<PictureCase> screens = {
      {"name_search_window", "empty", Typed("1")},
      {"name_search_window_tulip", "empty", Typed("1tulip")},
      {"name_search_list", "search_plants", Typed("1tulip\r")},
      {"height_search_window", "empty", Typed("4")},
      {"height_search_window_12", "empty", Typed("412\r")},
      {"height_search_list", "search_plants", Typed("412\r24\r")},
      {"cultural_search_window_lily", "empty", Typed("5lily")},
      {"cultural_page_lily", "cultural_plants", Typed("5lily\r")},
      {"cultural_page_lily_of_the_valley", "cultural_plants", Typed("5lily\r\r")},
      {"cultural_search_end", "cultural_plants", Typed("5lily\r\r\r")},
      {"listing_window", "empty", Typed("6")},
      {"listing_window_y", "empty", Typed("6y")},
      {"listing_first_page", "cultural_plants", Typed("6y\r")},
      {"listing_last_page", "cultural_plants", Typed("6y\r\r")},
      {"cultural_form", "tulip_and_lily", Typed("7")},
      {"cultural_form_comments", "tulip_and_lily", Typed("7") + kCulturalUpToComments},
      {"sort_form_question", "tulip_and_lily",
       Typed("7") + kCulturalUpToComments + kComments + kSortForm},
      {"added_name_search_list", "tulip_and_lily", kAddOnePlant + Typed("1tulip\r")},
      {"added_listing", "tulip_and_lily", kAddOnePlant + Typed("6y\r")},
      {"fatal_report", "without_sort_file", Typed("1")},
      {"break", "empty", Typed("\x03")},
      {"closing_screen", "empty", Typed("8")},
  };
  cases.insert(cases.end(), screens.begin(), screens.end());
  return cases;
}

// Keeps the screen as the terminal shows it while the program waits for a key
// past the script's end: giving up that wait changes it (the line editor hides
// its cursor again on the way out).
class ScreenAtLastWait : public ScriptedTerminal {
 public:
  explicit ScreenAtLastWait(const Screen& screen) : screen_(screen) {}
  void AwaitKey() override {
    if (KeysLeft() == 0) last_wait_ = screen_;
    ScriptedTerminal::AwaitKey();
  }
  // The screen at that wait, or as the program left it when it ended first.
  const Screen& Shown() const { return last_wait_ ? *last_wait_ : screen_; }

 private:
  const Screen& screen_;
  std::optional<Screen> last_wait_;
};

class ScreenPictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ScreenPictureTest, TheProgramDrawsThePicture) {
  const PictureCase& step = GetParam();
  TempFolder folder;
  std::filesystem::copy(kPictures / "gardens" / step.garden, folder.Path());
  Screen screen;
  ScreenAtLastWait keys{screen};
  Console console{screen, keys};
  for (const Key key : step.keys) keys.Press(key);
  {
    DataFiles files(folder.Path());
    try {
      RunProgram(console, files);
    } catch (const ScriptExhausted&) {
      // The program waits for the next key on the pictured screen.
    }
  }
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_TRUE(ShowsPicture(keys.Shown(), ScreenPictureNamed(step.picture)));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenPictureTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.picture; });

// Every picture file in the folder has a case above, so none goes unchecked
// at this level.
TEST(ScreenPictures, EachHasACase) {
  std::vector<std::string> pictured;
  for (const auto& entry : std::filesystem::directory_iterator(kPictures)) {
    if (entry.path().extension() == ".screen") pictured.push_back(entry.path().stem().string());
  }
  for (const PictureCase& step : Cases()) std::erase(pictured, step.picture);
  EXPECT_TRUE(pictured.empty()) << "no case for " << ::testing::PrintToString(pictured);
}

}  // namespace
}  // namespace verdant::testing
