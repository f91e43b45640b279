// A feature run against fixture files in a fresh folder, a memory screen and a
// key script, with helpers to read the screen back cell by cell.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/screen.hpp"
#include "data/data_files.hpp"
#include "data/records.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"

namespace verdant::testing {

// Builds the name pattern under the system's temp directory and lets mkdtemp replace the six X
// characters in place, so the string that is returned already names the folder just created. The
// pattern must stay a writable string for that reason. A failure throws, so a test cannot go on
// without a folder.
inline std::filesystem::path MakeFreshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "verdant-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temp folder");
  return pattern;
}

// Adds the surrounding quotes only; a quote inside the text is written as it is.
inline std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// One line of the sort file in its column order, with the height as the only unquoted field. A
// record of Sun, 12, Tulip, Border, BULB becomes "Sun",12,"Tulip","Border","BULB" and a carriage
// return with line feed.
inline std::string SortLine(const SortRecord& record) {
  return Quoted(record.LightColorSeason) + "," + std::to_string(record.Height) + "," +
         Quoted(record.Names) + "," + Quoted(record.Uses) + "," + Quoted(record.Class) + "\r\n";
}

inline std::string CulturalLine(const CulturalRecord& record) {
  // The order of this array is the column order of the file, so moving an entry changes what a
  // reader takes each column for.
  const std::string* fields[] = {&record.CommonName,   &record.ReferTo,       &record.BotanicalName,
                                 &record.Class,        &record.Sowing1,       &record.Sowing2,
                                 &record.Germination,  &record.Transplanting, &record.Soil,
                                 &record.Propagation1, &record.Propagation2,  &record.Propagation3,
                                 &record.Comments1,    &record.Comments2,     &record.Comments3};
  std::string line;
  for (const std::string* field : fields) {
    // Even an empty field adds its two quotes, so the line is empty only before the first field
    // and an empty CommonName still gets its comma.
    if (!line.empty()) line += ",";
    line += Quoted(*field);
  }
  return line + "\r\n";
}

// The glyphs from (row, column) on match the text, each cell in the colours.
inline ::testing::AssertionResult CellsShow(const Screen& screen, int row, int column,
                                            std::string_view text, int foreground, int background) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = column + static_cast<int>(i);
    const Cell& cell = screen.At(row, at);
    // The casts to unsigned bytes let glyphs above 127 compare equal where char is signed.
    const Cell expected{static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(foreground),
                        static_cast<std::uint8_t>(background)};
    if (cell != expected) {
      return ::testing::AssertionFailure()
             << "row " << row << ", column " << at << ": glyph " << int{cell.glyph} << " in "
             << int{cell.foreground} << " on " << int{cell.background} << ", expected glyph "
             << int{expected.glyph} << " in " << foreground << " on " << background;
    }
  }
  return ::testing::AssertionSuccess();
}

// Every cell of the columns first..last of a row is a blank in the colours.
inline ::testing::AssertionResult BlankCells(const Screen& screen, int row, int first, int last,
                                             int foreground, int background) {
  // Both ends count: columns 29 to 34 make six blanks.
  return CellsShow(screen, row, first, std::string(static_cast<std::size_t>(last - first + 1), ' '),
                   foreground, background);
}

// Compares with a default cell, so a cell redrawn with exactly that content also passes as
// untouched.
inline bool ScreenUntouched(const Screen& screen) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (screen.At(row, column) != Cell{}) return false;
    }
  }
  return true;
}

class FeatureTest : public ::testing::Test {
 protected:
  FeatureTest() : folder_(MakeFreshFolder()), files(folder_) {}
  ~FeatureTest() override {
    // Members are destroyed after this body, so the files are closed here by hand, before their
    // folder goes.
    files.CloseAllFiles();
    std::filesystem::remove_all(folder_);
  }

  void WriteFile(std::string_view name, const std::string& content) {
    // Binary mode keeps the line ends as given. The unnamed stream closes at the end of the
    // statement, so the content is on disk before a feature reads it.
    std::ofstream(folder_ / name, std::ios::binary) << content;
  }
  void RemoveFile(std::string_view name) { std::filesystem::remove(folder_ / name); }
  void WriteSortFile(const std::vector<SortRecord>& records) {
    std::string content;
    for (const SortRecord& record : records) content += SortLine(record);
    WriteFile(kSortFileName, content);
  }
  void WriteCulturalFile(const std::vector<CulturalRecord>& records) {
    std::string content;
    for (const CulturalRecord& record : records) content += CulturalLine(record);
    WriteFile(kCulturalFileName, content);
  }

 private:
  // Declared ahead of the files member, which is built from this path; members are initialised in
  // order of declaration.
  std::filesystem::path folder_;

 protected:
  Screen screen;
  ScriptedTerminal keys;
  Console console{screen, keys};
  DataFiles files;
};

}  // namespace verdant::testing
