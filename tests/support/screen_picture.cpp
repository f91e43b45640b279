/*
 * Parses text pictures of a screen and compares them cell by cell with a Screen. LoadScreenPicture
 * puts a file's meaningful lines into a PictureLines, whose forward-moving position is shared by
 * Header, two calls of Block and Legend, so these must run in the order of the file's parts:
 * cursor and varies lines, glyph map, colour map, legend. It then joins both maps and the legend
 * into one PictureCell for each position. ShowsPicture lets the Compare functions write what
 * differs into one stream, and an empty stream means a match.
 */
#include "support/screen_picture.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "charset/cp437.hpp"
#include "console/colors.hpp"

namespace verdant::testing {
namespace {

// Splits a cell's foreground: 17 is colour 1 (17 % 16), blinking (17 >= 16).
constexpr int kBlinkBit = 16;  // a blinking foreground is 16 above its colour
constexpr char32_t kVaryingMark = U'?';
// The start of the optional column ruler above a map; its three blanks stand over the row number
// and the left bar.
constexpr std::string_view kRuler = "   ....:";

// Read both ways: ColourNumber turns legend names into numbers, ColourName turns numbers back, so
// failure messages use the legend's own words.
const std::array<std::pair<std::string_view, int>, 16> kColourNames = {{
    {"black", kBlack},
    {"blue", kBlue},
    {"green", kGreen},
    {"cyan", kCyan},
    {"red", kRed},
    {"magenta", kMagenta},
    {"brown", kBrown},
    {"white", kWhite},
    {"dark grey", kDarkGrey},
    {"light blue", kLightBlue},
    {"light green", kLightGreen},
    {"light cyan", kLightCyan},
    {"light red", kLightRed},
    {"light magenta", kLightMagenta},
    {"yellow", kYellow},
    {"bright white", kBrightWhite},
}};

std::string ColourName(int colour) {
  for (const auto& [name, number] : kColourNames) {
    if (number == colour) return std::string(name);
  }
  // A number outside the table still gets a text, so a failure message can describe whatever the
  // screen holds.
  return "colour " + std::to_string(colour);
}

std::string ColoursName(int foreground, int background, bool blink) {
  return (blink ? "blinking " : "") + ColourName(foreground) + " on " + ColourName(background);
}

// One element per code point, so that the size of a decoded row is its width in columns. For the
// bytes E2 94 82 the length is 3, the lead keeps its low four bits (2), and two shifts by 6 give
// 0x94 and then 0x2502.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string decoded;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    // The second condition stops a sequence cut off by the end of the text from reading past it.
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    decoded.push_back(code);
    i += static_cast<std::size_t>(length);
  }
  return decoded;
}

// The meaningful lines of a picture file, with their line numbers.
class PictureLines {
 public:
  explicit PictureLines(const std::filesystem::path& file) : name_(file.filename().string()) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("no screen picture " + file.string());
    std::string line;
    // Skipped lines are counted too, so the numbers in error messages are those of the file.
    for (int number = 1; std::getline(in, line); ++number) {
      // A '#' in the first place makes a comment, so '#' cannot serve as a legend letter. Blank
      // screen rows are kept, for their line still has its number and bars.
      if (line.find_first_not_of(' ') == std::string::npos || line.front() == '#') continue;
      lines_.emplace_back(number, line);
    }
  }

  bool AtEnd() const { return next_ == lines_.size(); }
  // Needs a line to be left: callers test AtEnd first, as there is no check here.
  const std::string& Peek() const { return lines_[next_].second; }
  // The reference stays valid while later lines are taken, because lines_ does not change after
  // the constructor.
  const std::string& Take() {
    if (AtEnd()) throw Error("the file ends too soon");
    return lines_[next_++].second;
  }

  // The line last taken; 0 before the first.
  int Number() const { return next_ == 0 ? 0 : lines_[next_ - 1].first; }

  std::runtime_error Error(const std::string& message) const { return ErrorAt(Number(), message); }
  // For faults found after reading has moved on, when Number() would name a later line.
  std::runtime_error ErrorAt(int number, const std::string& message) const {
    return std::runtime_error(name_ + " line " + std::to_string(number) + ": " + message);
  }

 private:
  std::string name_;
  std::vector<std::pair<int, std::string>> lines_;
  std::size_t next_ = 0;
};

bool IsRowLine(const std::string& line) {
  // Two places for the number, a bar, the cells, a bar, as in " 1|...|". At least four characters
  // are needed so that the two bars are not the same one.
  return line.size() >= 4 && line[2] == '|' && line.back() == '|' &&
         (line[0] == ' ' || std::isdigit(static_cast<unsigned char>(line[0]))) &&
         std::isdigit(static_cast<unsigned char>(line[1]));
}

// Keeps the file's line number with the cells, since LoadScreenPicture checks the width and
// letters only after the whole file is read.
struct BlockRow {
  int line;
  std::string cells;
};

// The rows under a heading ("screen" or "colours"), after the ruler, as written.
std::vector<BlockRow> Block(PictureLines& lines, std::string_view heading) {
  if (lines.Take() != heading)
    throw lines.Error("expected the line '" + std::string(heading) + "'");
  if (!lines.AtEnd() && lines.Peek().starts_with(kRuler)) lines.Take();
  std::vector<BlockRow> rows;
  while (!lines.AtEnd() && IsRowLine(lines.Peek())) {
    const std::string& line = lines.Take();
    // Rows must count up from 1 without gaps, so a row left out or doubled is reported where it
    // happens. IsRowLine has made sure of a digit, and stoi skips the blank before a one-digit
    // number.
    if (std::stoi(line.substr(0, 2)) != static_cast<int>(rows.size()) + 1) {
      throw lines.Error("expected row " + std::to_string(rows.size() + 1));
    }
    // Drops the three characters before the cells and the closing bar: a line of 84 bytes leaves
    // 84 - 4 = 80.
    rows.push_back({lines.Number(), line.substr(3, line.size() - 4)});
  }
  if (rows.size() != kScreenRows) {
    throw lines.Error("expected " + std::to_string(kScreenRows) + " rows under '" +
                      std::string(heading) + "'");
  }
  return rows;
}

// Takes lines just to name the current line in the error.
int ColourNumber(PictureLines& lines, const std::string& name) {
  for (const auto& [known, number] : kColourNames) {
    if (known == name) return number;
  }
  throw lines.Error("no colour is called '" + name + "'");
}

// "B = bright white on blue", "b = blinking yellow on blue"
std::map<char32_t, PictureCell> Legend(PictureLines& lines) {
  std::map<char32_t, PictureCell> legend;
  // Reads to the end of the file, so nothing but blank and comment lines may follow the legend.
  while (!lines.AtEnd()) {
    const std::string& line = lines.Take();
    // The letter may be any single code point except a blank: a line that starts with one gives an
    // empty letter and is refused.
    const std::u32string letter = DecodeUtf8(line.substr(0, line.find(' ')));
    const std::size_t equals = line.find(" = ");
    const std::size_t on = line.find(" on ");
    if (letter.size() != 1 || equals == std::string::npos || on == std::string::npos) {
      throw lines.Error("expected a legend line such as 'B = bright white on blue'");
    }
    // In "b = blinking yellow on blue", equals is 1 and on is 19, so the 15 characters from 4 are
    // "blinking yellow"; the background starts at 23.
    std::string foreground = line.substr(equals + 3, on - equals - 3);
    PictureCell colours;
    if (foreground.starts_with("blinking ")) {
      colours.blink = true;
      foreground.erase(0, 9);
    }
    colours.foreground = ColourNumber(lines, foreground);
    colours.background = ColourNumber(lines, line.substr(on + 4));
    // A letter given twice keeps its last colours. The glyph is still the default here;
    // LoadScreenPicture fills it in.
    legend[letter.front()] = colours;
  }
  return legend;
}

// Rows and columns count from 1, and last is inside the range.
struct Varies {
  int row, first, last;
};

// The cursor and varies lines before the screen.
void Header(PictureLines& lines, ScreenPicture& picture, std::vector<Varies>& varies) {
  while (!lines.AtEnd() && lines.Peek() != "screen") {
    std::istringstream words(lines.Take());
    std::string word;
    words >> word;
    if (word == "cursor") {
      PictureCursor cursor;
      words >> word;
      if (word == "hidden") {
        // Row and column stay 0; CompareCursor does not look at them for a hidden cursor.
        cursor.shown = false;
      } else {
        if (word == "shown") {
          cursor.shown = true;
          // Moves on to "at", so that both written forms meet the same test below. Without
          // "shown", cursor.shown stays empty and only the place is compared.
          words >> word;
        }
        if (word != "at" || !(words >> cursor.row >> cursor.column)) {
          throw lines.Error(
              "expected 'cursor hidden', 'cursor shown at ROW COLUMN' or 'cursor at ROW COLUMN'");
        }
      }
      // A later cursor line replaces an earlier one, while varies lines add up.
      picture.cursor = cursor;
    } else if (Varies v{}; word == "varies" && words >> v.row >> v.first && words.get() == '-' &&
                           words >> v.last) {
      varies.push_back(v);
    } else {
      throw lines.Error("not a cursor or varies line");
    }
  }
}

bool InVaries(const std::vector<Varies>& varies, int row, int column) {
  return std::any_of(varies.begin(), varies.end(), [&](const Varies& v) {
    return v.row == row && column >= v.first && column <= v.last;
  });
}

std::string CellsText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    text += cp437::Utf8(screen.At(row, column).glyph);
  }
  return text;
}

bool GlyphMatches(const PictureCell& want, const Cell& got) {
  // Compared as Unicode, because the screen holds code page 437 bytes and the picture holds code
  // points.
  return want.varies || cp437::ToUnicode(got.glyph) == want.glyph;
}

bool ColoursMatch(const PictureCell& want, const Cell& got) {
  if (want.varies) return true;
  const bool blink = got.foreground >= kBlinkBit;
  if (got.background != want.background || blink != want.blink) return false;
  // A blank shows no foreground, so any will do, but its background and blink have already been
  // compared above.
  return want.glyph == U' ' || got.foreground % kBlinkBit == want.foreground;
}

// Reports a row once, at its first wrong glyph, with both rows in full.
void CompareText(const Screen& screen, const ScreenPicture& picture, int row, std::ostream& out) {
  const auto& cells = picture.cells[row - 1];
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (!GlyphMatches(cells[column - 1], screen.At(row, column))) {
      out << "row " << row << " text (from column " << column << "):\n  expected |"
          << picture.text[row - 1] << "|\n  actual   |" << CellsText(screen, row) << "|\n";
      return;
    }
  }
}

void CompareColours(const Screen& screen, const ScreenPicture& picture, int row,
                    std::ostream& out) {
  const auto& cells = picture.cells[row - 1];
  int start = 0;
  // Runs one column past the edge. That extra column never counts as wrong, so it closes a run
  // that reaches the edge: wrong cells 78 to 80 are reported at column 81 as "78-80".
  for (int column = 1; column <= kScreenColumns + 1; ++column) {
    const bool wrong =
        column <= kScreenColumns && !ColoursMatch(cells[column - 1], screen.At(row, column));
    if (wrong && start == 0) start = column;
    if (!wrong && start != 0) {
      // A run joins neighbouring wrong cells even where their colours differ, so the message gives
      // the colours of its first cell and says so.
      const PictureCell& want = cells[start - 1];
      const Cell& got = screen.At(row, start);
      out << "row " << row << " columns " << start << "-" << column - 1 << ": expected "
          << ColoursName(want.foreground, want.background, want.blink) << ", actual "
          << ColoursName(got.foreground % kBlinkBit, got.background, got.foreground >= kBlinkBit)
          << " (from column " << start << ")\n";
      start = 0;
    }
  }
}

std::string CursorName(std::optional<bool> shown, int row, int column) {
  const std::string place = "at " + std::to_string(row) + " " + std::to_string(column);
  if (!shown) return place;
  return (*shown ? "shown " : "hidden ") + place;
}

void CompareCursor(const Screen& screen, const PictureCursor& want, std::ostream& out) {
  const bool shown = screen.Cursor() != CursorShape::Hidden;
  // In the pending state the terminal shows the cursor on column 80.
  const int column = std::min(screen.Column(), kScreenColumns);
  // True also when the picture does not say whether the cursor is shown: an empty optional is
  // unequal to false.
  const bool place_matters = want.shown != false;
  if ((want.shown && *want.shown != shown) ||
      (place_matters && (screen.Row() != want.row || column != want.column))) {
    out << "cursor: expected "
        << (want.shown == false ? "hidden" : CursorName(want.shown, want.row, want.column))
        << ", actual " << CursorName(shown, screen.Row(), column) << "\n";
  }
}

}  // namespace

ScreenPicture LoadScreenPicture(const std::filesystem::path& file) {
  PictureLines lines(file);
  ScreenPicture picture;
  picture.name = file.stem().string();
  std::vector<Varies> varies;
  Header(lines, picture, varies);
  const std::vector<BlockRow> glyph_rows = Block(lines, "screen");
  const std::vector<BlockRow> colour_rows = Block(lines, "colours");
  const std::map<char32_t, PictureCell> legend = Legend(lines);
  for (int row = 1; row <= kScreenRows; ++row) {
    const BlockRow& glyph_row = glyph_rows[row - 1];
    const BlockRow& colour_row = colour_rows[row - 1];
    const std::u32string glyphs = DecodeUtf8(glyph_row.cells);
    const std::u32string letters = DecodeUtf8(colour_row.cells);
    // Counts code points, not bytes: 80 line-drawing glyphs of three bytes each are 240 bytes but
    // 80 columns.
    for (const auto& [written, count] :
         {std::pair{glyph_row, glyphs.size()}, {colour_row, letters.size()}}) {
      if (count != kScreenColumns)
        throw lines.ErrorAt(written.line, "the row is not 80 columns wide");
    }
    picture.text.push_back(glyph_row.cells);
    auto& cells = picture.cells.emplace_back();
    for (int column = 1; column <= kScreenColumns; ++column) {
      const char32_t glyph = glyphs[column - 1];
      const char32_t letter = letters[column - 1];
      const bool varying = InVaries(varies, row, column);
      const std::string where = "column " + std::to_string(column);
      // Both maps must have '?' where a varies line covers the cell, and not both elsewhere. A
      // real question mark on the screen is written as '?' in the glyph map with an ordinary
      // letter in the colour map.
      if (varying != (glyph == kVaryingMark && letter == kVaryingMark)) {
        throw lines.ErrorAt(colour_row.line, where + ": '?' in both maps just where a cell varies");
      }
      PictureCell cell;
      if (varying) {
        cell.varies = true;
      } else if (const auto colour = legend.find(letter); colour != legend.end()) {
        cell = colour->second;
      } else {
        throw lines.ErrorAt(colour_row.line, where + ": the letter is not in the legend");
      }
      // Must come after the legend's cell is copied, since the copy would overwrite the glyph with
      // the default blank.
      cell.glyph = glyph;
      cells.push_back(cell);
    }
  }
  return picture;
}

::testing::AssertionResult ShowsPicture(const Screen& screen, const ScreenPicture& picture) {
  std::ostringstream problems;
  // Goes through all rows before judging, so one failure lists every row that differs.
  for (int row = 1; row <= kScreenRows; ++row) {
    CompareText(screen, picture, row, problems);
    CompareColours(screen, picture, row, problems);
  }
  if (picture.cursor) CompareCursor(screen, *picture.cursor, problems);
  if (problems.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the screen is not as " << picture.name << ".screen pictures it:\n"
         << problems.str();
}

const std::filesystem::path& ScreenPicturesFolder() {
  // Built on the first call and kept until the program ends, so the returned reference stays good.
  static const std::filesystem::path folder = VERDANT_SCREEN_PICTURES;
  return folder;
}

// The name comes without its extension. Nothing is cached: each call reads and parses the file
// again.
ScreenPicture ScreenPictureNamed(std::string_view name) {
  return LoadScreenPicture(ScreenPicturesFolder() / (std::string(name) + ".screen"));
}

}  // namespace verdant::testing
