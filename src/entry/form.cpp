/*
 * Writes a form group's label: first the lines above it, then the label line and its continuation
 * bars as one placed text.
 */
#include "entry/form.hpp"

#include <string>
#include <utility>
#include <vector>

#include "console/glyphs.hpp"

namespace verdant::entry {

namespace {

// With words "Class:", bar column 8 and length 10, six characters are padded to seven and the bar
// fills columns 8 to 17. Words longer than bar_column - 1 are cut.
std::string BarLine(std::string_view words, int bar_column, int bar_length) {
  std::string line(words);
  line.resize(static_cast<std::size_t>(bar_column - 1), ' ');
  return line + glyph::Run(glyph::kDarkShade, bar_length);
}

}  // namespace

void WriteLabel(Console& console, const BarLabel& label) {
  for (const PlacedText& text : label.lines_above) PutPlaced(console, text);
  // Both strings need names: the list below holds only views of them, which must stay valid until
  // PutPlaced returns.
  const std::string label_line = BarLine(label.words, label.bar_column, label.bar_length);
  const std::string continuation_line = BarLine("", label.bar_column, label.bar_length);
  std::vector<std::string_view> lines{label_line};
  lines.insert(lines.end(), static_cast<std::size_t>(label.continuation_lines), continuation_line);
  PutPlaced(console, {label.row, 1, std::move(lines), kLabelColors});
}

}  // namespace verdant::entry
