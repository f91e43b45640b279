#include "entry/form.hpp"

#include "console/glyphs.hpp"

namespace verdant::entry {

void WriteBlock(Console& console, const TextBlock& block) {
  console.SetCursor(block.row, block.column);
  console.SetColors(block.foreground, kFormBackground);
  for (const std::string_view line : block.lines) console.PutText(line, true);
}

namespace {

std::string BarLine(std::string_view words, int bar_column, int bar_length) {
  std::string line(words);
  line.resize(static_cast<std::size_t>(bar_column - 1), ' ');
  return line + glyph::Run(glyph::kDarkShade, bar_length);
}

}  // namespace

void WriteLabel(Console& console, const BarLabel& label) {
  for (const TextBlock& block : label.lines_above) WriteBlock(console, block);
  console.SetCursor(label.row, 1);
  console.SetColors(kLabelColor, kFormBackground);
  console.PutText(BarLine(label.words, label.bar_column, label.bar_length), true);
  for (int line = 0; line < label.continuation_lines; ++line) {
    console.PutText(BarLine("", label.bar_column, label.bar_length), true);
  }
}

}  // namespace verdant::entry
