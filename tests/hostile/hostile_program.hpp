// The whole program run over data files of a test's choosing, on the memory
// screen with a scripted keyboard. Before each key is taken the screen is
// painted through the real renderer, as the terminal backend paints it while
// it waits, so a test sees every byte the terminal would have been sent and
// the screen as it stood when each key was typed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_loop.hpp"
#include "console/console.hpp"
#include "console/renderer.hpp"
#include "console/screen.hpp"
#include "data/data_files.hpp"
#include "support/temp_folder.hpp"
#include "support/scripted_terminal.hpp"

namespace verdant::testing {

// A scripted keyboard in front of the renderer.
class RenderingTerminal : public ScriptedTerminal {
 public:
  explicit RenderingTerminal(const Screen& screen) : screen_(screen) {}

  std::optional<Key> TakeKey() override {
    Paint();
    screens_.push_back(screen_);
    stream_lengths_.push_back(stream_.size());
    return ScriptedTerminal::TakeKey();
  }
  void Bell() override {
    ScriptedTerminal::Bell();
    ++bells_pending_;
  }
  void Pause(std::chrono::milliseconds) override { Paint(); }

  // Every byte sent to the terminal so far.
  const std::string& Stream() const { return stream_; }
  // The screen as it stood when the key of that number (from 0) was asked
  // for, and the bytes sent to the terminal up to then.
  const Screen& ScreenAtKey(std::size_t key) const { return screens_.at(key); }
  std::string_view StreamAtKey(std::size_t key) const {
    return std::string_view(stream_).substr(0, stream_lengths_.at(key));
  }

 private:
  void Paint() {
    stream_ += renderer_.Paint(screen_, bells_pending_);
    bells_pending_ = 0;
  }

  const Screen& screen_;
  Renderer renderer_;
  std::string stream_;
  std::vector<Screen> screens_;
  std::vector<std::size_t> stream_lengths_;
  int bells_pending_ = 0;
};

// One run of the program over the data files of a folder.
struct ProgramRun {
  // Runs the program to its end on the keys; the exit status.
  int Run(const std::filesystem::path& folder, std::string_view keys) {
    terminal.Type(keys);
    DataFiles files(folder);
    return RunProgram(console, files);
  }

  Screen screen;
  RenderingTerminal terminal{screen};
  Console console{screen, terminal};
};

// The glyphs of every row of a screen, one text per row.
inline std::vector<std::string> RowTexts(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text;
    for (int column = 1; column <= kScreenColumns; ++column) {
      text.push_back(static_cast<char>(screen.At(row, column).glyph));
    }
    rows.push_back(std::move(text));
  }
  return rows;
}

// The row (from 1) that shows the glyphs, or 0.
inline int RowShowing(const Screen& screen, std::string_view glyphs) {
  const std::vector<std::string> rows = RowTexts(screen);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].find(glyphs) != std::string::npos) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace verdant::testing
