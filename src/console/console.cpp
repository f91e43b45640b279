#include "console/console.hpp"

#include <chrono>
#include <string>

#include "base/fatal.hpp"
#include "console/characters.hpp"
#include "console/key_input.hpp"
#include "console/line_editor.hpp"
#include "console/number_format.hpp"
#include "console/prompt_parse.hpp"

namespace verdant {
namespace {

constexpr std::string_view kOverflowNotice = "Overflow";
constexpr std::string_view kRedoNotice = "Redo from start";
constexpr std::string_view kModuleName = "VERDANT";
constexpr std::string_view kReturnToSystemPrompt = "Hit any key to return to system";
// Long enough that a key held down when the report appeared is let go and
// thrown away, short enough not to feel like a hang.
constexpr std::chrono::milliseconds kReturnToSystemPause{300};

constexpr int kMaxForeground = 31;
constexpr int kMaxBackground = 15;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// The text column n stands for: columns beyond 80 wrap round to the row's start.
int TabColumn(int column) {
  const long long from_zero = (static_cast<long long>(column) - 1) % kScreenColumns;
  return static_cast<int>((from_zero + kScreenColumns) % kScreenColumns) + 1;
}

// The notices after a refused answer; the line end of Enter is already done,
// so the first line end leaves one row blank.
void WriteRefusal(Console& console, AnswerVerdict verdict) {
  console.PutText("", true);
  if (verdict == AnswerVerdict::Overflow) console.PutText(kOverflowNotice, true);
  console.PutText(kRedoNotice, true);
}

template <typename ParseAnswer>
auto AskUntilTaken(Console& console, std::string_view prompt, ParseAnswer parse) {
  for (;;) {
    auto answer = parse(console.ReadLine(prompt));
    if (answer.verdict == AnswerVerdict::Taken) return answer.value;
    WriteRefusal(console, answer.verdict);
  }
}

}  // namespace

void Console::SetCursor(int row, int column) {
  const bool row_allowed =
      InRange(row, screen_.WindowTop(), screen_.WindowBottom()) || row == kScreenRows;
  if (!row_allowed || !InRange(column, 1, kScreenColumns)) FatalReport(kIllegalFunctionCall);
  screen_.MoveCursor(row, column);
}

void Console::SetColors(int foreground, int background) {
  if (!InRange(foreground, 0, kMaxForeground) || !InRange(background, 0, kMaxBackground)) {
    FatalReport(kIllegalFunctionCall);
  }
  screen_.SetColors(foreground, background);
}

void Console::ClearWindow() { screen_.ClearWindow(); }

void Console::SetTextWindow(int top, int bottom) {
  if (top < 1 || top > bottom || bottom > kScreenRows) FatalReport(kIllegalFunctionCall);
  screen_.SetWindow(top, bottom);
}

void Console::PutText(std::string_view text, bool line_end) {
  // The fit test: a text that does not fit in the rest of the row starts on
  // the next one, unless it already starts in column 1.
  const auto columns_left = static_cast<std::size_t>(kPendingColumn - screen_.Column());
  if (text.size() > columns_left && screen_.Column() != 1) screen_.LineEnd();
  WriteCharacters(screen_, terminal_, text);
  if (line_end) screen_.LineEnd();
}

void Console::PutText(long long value, bool line_end) { PutText(IntegerItemText(value), line_end); }

void Console::TabTo(int column) {
  const int target = TabColumn(column);
  if (screen_.Column() > target) screen_.LineEnd();
  while (screen_.Column() < target) screen_.WriteGlyph(' ');
}

int Console::CursorRow() const { return screen_.NextCharacterRow(); }

void Console::PutFormatted(std::string_view pattern, long long number) {
  const auto digit_pattern = ParseDigitPattern(pattern);
  if (!digit_pattern) FatalReport(kIllegalFunctionCall);
  WriteCharacters(screen_, terminal_, FormatThroughPattern(*digit_pattern, number));
}

std::string Console::PromptInputText(std::string_view prompt) {
  return AskUntilTaken(*this, prompt, ParseTextAnswer);
}

std::int16_t Console::PromptInputInteger(std::string_view prompt) {
  return AskUntilTaken(*this, prompt, ParseIntegerAnswer);
}

std::string Console::ReadLine(std::string_view prompt) {
  WriteCharacters(screen_, terminal_, prompt);
  return LineEditor(screen_, terminal_).Edit();
}

Key Console::ReadKey() {
  screen_.SetCursorShape(CursorShape::Hidden);
  const Key key = NextKey(terminal_);
  if (IsBreak(key)) ShowBreak(screen_);
  return key;
}

std::uint8_t Console::WaitKey() {
  const Key key = ReadKey();
  return key.extended ? 0 : key.code;
}

void Console::Beep() { terminal_.Bell(); }

void Console::KeepUp() {
  if (terminal_.KeepUp()) ShowBreak(screen_);
}

void Console::WriteFatalReport(std::string_view message, std::string_view location) {
  screen_.SetCursorShape(CursorShape::Hidden);
  screen_.LineEnd();
  const std::string report = std::string(message) + " in " + "module " + std::string(kModuleName) +
                             " at address " + std::string(location);
  WriteCharacters(screen_, terminal_, report);
  screen_.LineEnd();
}

void Console::ReturnToSystem() {
  screen_.SetCursorShape(CursorShape::Hidden);
  screen_.LineEnd();
  WriteCharacters(screen_, terminal_, kReturnToSystemPrompt);
  terminal_.Pause(kReturnToSystemPause);
  terminal_.DiscardTypeAhead();
  // Any key ends the program here, Ctrl+C included: it is not a Break.
  NextKey(terminal_);
  screen_.LineEnd();
}

}  // namespace verdant
