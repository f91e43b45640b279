// The commands for scripts print exactly the records the screens show: the
// same records, in the same order, up to the same fault. Each screen is
// driven on the memory screen with Enter at every pause, the records read
// back from its pages, and set beside the command's rows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/fatal_line.hpp"
#include "app/features.hpp"
#include "base/fatal.hpp"
#include "charset/cp437.hpp"
#include "commands/script_commands.hpp"
#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/screen.hpp"
#include "files/data_files.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"
#include "support/temp_folder.hpp"

namespace verdant {
namespace {

using testing::RowText;
using testing::TempFolder;
using testing::WithoutTrailingBlanks;

constexpr Key kEnter = Key::Char(keycode::kEnter);
// More pauses than any of the files here has pages.
constexpr int kEnoughEnters = 200;

// Keeps the screen as it was at every Enter the program takes: at a pause,
// a page of records is on the screen.
class PageKeepingTerminal : public ScriptedTerminal {
 public:
  explicit PageKeepingTerminal(const Screen& screen) : screen_(screen) {}
  std::optional<Key> TakeKey() override {
    const auto key = ScriptedTerminal::TakeKey();
    if (key == kEnter) pages.push_back(screen_);
    return key;
  }
  std::vector<Screen> pages;

 private:
  const Screen& screen_;
};

// One record as a screen shows it, or as a command prints it: the name it
// is known by on that screen, and for the sort searches its height.
struct Shown {
  std::string name;  // UTF-8
  std::optional<int> height;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  out << "'" << shown.name << "'";
  if (shown.height) out << " " << *shown.height;
  return out;
}

std::string Utf8Of(std::string_view cp437_text) {
  std::string text;
  for (const char c : cp437_text) text += cp437::Utf8(static_cast<std::uint8_t>(c));
  return text;
}

// What a field the command printed looks like on the screen: tabs and line
// ends show their glyphs there.
std::string AsOnScreen(std::string_view field) {
  std::string text;
  for (const char c : field) {
    if (c == '\t' || c == '\n' || c == '\r') {
      text += cp437::Utf8(static_cast<std::uint8_t>(c));
    } else {
      text.push_back(c);
    }
  }
  return text;
}

// A record on a page: the row it starts on and the rows a long field or a
// line end in a field pushed the rest of it onto.
using RecordRows = std::vector<std::string>;

enum class Layout { kSelectionList, kCulturalPages, kListing };

struct Screenful {
  std::vector<RecordRows> records;  // as far as the screen got
  std::string failure;              // the fatal report's message, if one came
};

// The first row below the column caption, or 0 when no caption is shown.
int FirstRowBelow(const Screen& screen, std::string_view caption) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (RowText(screen, row).starts_with(caption)) return row + 1;
  }
  return 0;
}

// The records on one page. A record's row starts with its class and height
// (selection list) or its common name (listing); a row that does not holds
// the rest of the record before.
std::vector<RecordRows> RecordsOn(const Screen& page, Layout layout) {
  std::vector<RecordRows> records;
  if (layout == Layout::kCulturalPages) {
    constexpr int kNamesRow = 4;
    if (page.WindowTop() == kNamesRow && !WithoutTrailingBlanks(RowText(page, kNamesRow)).empty())
      records.push_back({RowText(page, kNamesRow)});
    return records;
  }
  const bool selection = layout == Layout::kSelectionList;
  const int first = FirstRowBelow(page, selection ? "Class    Height" : "Common Name   ");
  if (first == 0) return records;
  for (int row = first; row <= kScreenRows - 2; ++row) {
    const std::string text = RowText(page, row);
    if (text.starts_with("Annuals selected:")) break;
    const bool starts_record =
        selection ? text[11] != ' ' : text.substr(0, 19) != std::string(19, ' ');
    if (starts_record) {
      records.push_back({text});
    } else if (!records.empty()) {
      records.back().push_back(text);
    }
  }
  return records;
}

// A name as far as one row shows it: up to its first line end.
std::string FirstLineOf(const std::string& name) {
  return name.substr(0, std::min(name.find(cp437::Utf8('\r')), name.find(cp437::Utf8('\n'))));
}

std::size_t GlyphCount(std::string_view utf8) {
  std::size_t glyphs = 0;
  for (const char c : utf8) glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return glyphs;
}

// The record as the screen shows it, told by the name the command gave: the
// name is what one of the record's rows holds where names start, as far as
// its first line end; the height is on the record's first row.
Shown ShownOn(const RecordRows& rows, Layout layout, const Shown& printed) {
  const std::size_t name_column = layout == Layout::kSelectionList   ? 34
                                  : layout == Layout::kCulturalPages ? 14
                                                                     : 0;
  const std::string name = FirstLineOf(printed.name);
  Shown shown;
  for (const std::string& row : rows) {
    shown.name = Utf8Of(std::string_view(row).substr(name_column, GlyphCount(name)));
    if (shown.name == name) break;
  }
  if (layout == Layout::kSelectionList) shown.height = std::stoi(rows.front().substr(9, 3));
  return shown;
}

struct Case {
  std::string name;
  std::string sort_file;
  std::string cultural_file;
};

struct Query {
  const char* name;
  std::vector<std::string> command;
  Layout layout;
  std::string typed;  // the answers to the search window
  int choice;         // menu choice
};

Screenful RunScreen(const TempFolder& folder, const Query& query) {
  Screen screen;
  PageKeepingTerminal terminal(screen);
  Console console(screen, terminal);
  DataFiles files(folder.Path());
  terminal.Type(query.typed);
  for (int i = 0; i < kEnoughEnters; ++i) terminal.Press(kEnter);
  Screenful result;
  try {
    RunFeature(query.choice, console, files);
  } catch (const FatalError& failure) {
    result.failure = failure.Message();
    terminal.pages.push_back(screen);  // what was shown up to the fault
  }
  for (const Screen& page : terminal.pages) {
    for (RecordRows& record : RecordsOn(page, query.layout)) result.records.push_back(record);
  }
  return result;
}

// The command's rows: the name column and Height of each, and the message
// of its failure line.
struct CommandOutput {
  std::vector<Shown> records;
  std::string failure_line;
};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t') {
      fields.push_back(field);
      field.clear();
    } else if (line[i] == '\\' && i + 1 < line.size()) {
      const char escaped = line[++i];
      field.push_back(escaped == 't'   ? '\t'
                      : escaped == 'n' ? '\n'
                      : escaped == 'r' ? '\r'
                                       : escaped);
    } else {
      field.push_back(line[i]);
    }
  }
  fields.push_back(field);
  return fields;
}

CommandOutput RunCommand(const TempFolder& folder, const Query& query) {
  const auto parsed = ParseScriptCommand(query.command, {}, TerminalCharset::Utf8);
  EXPECT_TRUE(std::holds_alternative<ScriptCommand>(parsed));
  std::ostringstream out;
  std::ostringstream err;
  const auto open_failure_line = [&folder](const FatalError& failure) {
    return FatalLine(failure, folder.Path());
  };
  RunScriptCommand(std::get<ScriptCommand>(parsed), folder.Path(), {out, err, open_failure_line});
  CommandOutput printed;
  printed.failure_line = err.str();
  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);
  const std::vector<std::string> header = SplitTabs(line);
  const std::string name_field = query.layout == Layout::kSelectionList ? "Names" : "CommonName";
  while (std::getline(lines, line)) {
    const std::vector<std::string> fields = SplitTabs(line);
    Shown shown;
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) {
      if (header[i] == name_field) shown.name = AsOnScreen(fields[i]);
      if (header[i] == "Height") shown.height = std::stoi(fields[i]);
    }
    printed.records.push_back(shown);
  }
  return printed;
}

const std::vector<Query> kQueries = {
    {"Name", {"search", "name", "A"}, Layout::kSelectionList, "a\r", 1},
    {"NameOfHighBytes", {"search", "name", "\xC3\xA9"}, Layout::kSelectionList, "\x82\r", 1},
    {"Uses", {"search", "uses", "r"}, Layout::kSelectionList, "r\r", 2},
    {"Light", {"search", "light", "sun"}, Layout::kSelectionList, "SUN\r", 3},
    {"AllHeights", {"search", "height", "1", "99"}, Layout::kSelectionList, "1\r99\r", 4},
    {"SomeHeights", {"search", "height", "10", "20"}, Layout::kSelectionList, "10\r20\r", 4},
    {"Show", {"show", "e"}, Layout::kCulturalPages, "e\r", 5},
    {"List", {"list"}, Layout::kListing, "x\r", 6},
};

std::string SampleFile(std::string_view name) {
  std::ifstream in(std::filesystem::path(VERDANT_SAMPLE_FOLDER) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<Case> kCases = {
    {"Sample", SampleFile("bulbs2.dat"), SampleFile("bulbs.dat")},
    {"QuotesHoldingCommasAndLineEnds",
     "\"Sun, Red, May\",12,\"Rose, climbing\",\"Arbour\r\nWall\",\"PERENNIAL\"\r\n"
     "\"Sun\",30,\"A\r\nb\",\"Cut\",\"BULB\"\r\n",
     "\"Aster, New England\",\"\",\"Aster\",\"PERENNIAL\",\"a, b\",\"c\r\nd\",\"\",\"\",\"\",\"\","
     "\"\",\"\",\"\",\"\",\"\"\r\n"},
    {"RoundedNumbersAndUnquotedFields",
     "Sun, Red,17.5,Rose,Border,BULB\r\n\"Sun\",18.5,\"Aster\",\"Bed\",\"ANNUAL\"\r\n"
     "\"Sun\", 1E1 ,\"Iris\",\"Bed\",\"BULB\"\r\n\"Sun\",-0.4,\"Anemone\",\"Bed\",\"X\"\r\n",
     "Aster,,Aster novae,PERENNIAL,,,,,,,,,,,\r\n"},
    {"HighCodePageBytes",
     "\"Sun\",5,\"R\x82s\x82 \xE1\xE9t\x94\",\"B\x84\x81rder\",\"BULB\"\r\n"
     "\"\x82t\x82\",6,\"Caf\x82\",\"\xB0\xB1\xB2\",\"BULB\"\r\n",
     "\"Caf\x82 "
     "Rose\",\"\",\"\x9B\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"},
    {"DataEndsAtByte26",
     "\"Sun\",5,\"Aster\",\"Bed\",\"BULB\"\r\n\x1a\"Sun\",6,\"Rose\",\"Bed\",\"BULB\"\r\n",
     "\"Aster\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n\x1a"
     "\"Rose\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"},
    {"InputPastEndOfFile",
     "\"Sun\",5,\"Aster\",\"Bed\",\"BULB\"\r\n\"Sun\",6,\"Rose\",\"Bed\",\"BULB\"\r\n\r\n",
     "\"Aster\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
     "\"Rose\",\"\",\"\"\r\n"},
    {"Overflow",
     "\"Sun\",5,\"Aster\",\"Bed\",\"BULB\"\r\n\"Sun\",40000,\"Rose\",\"Bed\",\"BULB\"\r\n",
     "\"Aster\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"},
};

class ScreensAndCommands : public ::testing::TestWithParam<std::tuple<Case, Query>> {};

TEST_P(ScreensAndCommands, ShowTheSameRecordsInTheSameOrderUpToTheSameFault) {
  const auto& [files, query] = GetParam();
  TempFolder folder;
  folder.Write("bulbs2.dat", files.sort_file);
  folder.Write("bulbs.dat", files.cultural_file);

  const Screenful screen = RunScreen(folder, query);
  const CommandOutput printed = RunCommand(folder, query);

  ASSERT_EQ(screen.records.size(), printed.records.size()) << "records shown and printed";
  for (std::size_t i = 0; i < printed.records.size(); ++i) {
    Shown expected = printed.records[i];
    expected.name = FirstLineOf(expected.name);
    EXPECT_EQ(ShownOn(screen.records[i], query.layout, printed.records[i]), expected)
        << "record " << i + 1;
  }
  if (screen.failure.empty()) {
    EXPECT_EQ(printed.failure_line, "");
  } else {
    EXPECT_NE(printed.failure_line.find(": " + screen.failure + " in record"), std::string::npos)
        << printed.failure_line;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ScreensAndCommands,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::ValuesIn(kQueries)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace verdant
