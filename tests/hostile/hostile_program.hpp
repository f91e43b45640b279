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
#include "console/screen.hpp"
#include "files/data_files.hpp"
#include "support/console_fixture.hpp"
#include "support/scripted_terminal.hpp"
#include "support/temp_folder.hpp"
#include "terminal/renderer.hpp"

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
struct ProgramRun : BasicConsoleFixture<RenderingTerminal> {
  // Runs the program to its end on the keys; the exit status.
  int Run(const std::filesystem::path& folder, std::string_view keys) {
    terminal.Type(keys);
    DataFiles files(folder);
    return RunProgram(console, files);
  }
};

}  // namespace verdant::testing
