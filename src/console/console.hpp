// The console operations every screen is drawn and every key is read with.
// They work on the Screen model and take keys, the bell and time from a
// Terminal, so every screen can be driven by a script and read back cell by cell.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.hpp"
#include "console/terminal.hpp"

namespace verdant {

class Console {
 public:
  Console(Screen& screen, Terminal& terminal) : screen_(screen), terminal_(terminal) {}

  void SetCursor(int row, int column);
  void SetColors(int foreground, int background);
  void ClearWindow();
  void SetTextWindow(int top, int bottom);
  // Writes a text (code page 437 bytes, with the ten control codes acting) at
  // the cursor, after the fit test; then a line end if asked.
  void PutText(std::string_view text, bool line_end = false);
  // Writes an integer as its sign position, its digits and one blank.
  void PutText(long long value, bool line_end = false);
  // A char is not an integer item. A template, so that only a char matches
  // it: a plain overload would make PutText(int) ambiguous.
  template <typename Character>
  requires std::same_as<Character, char>
  void PutText(Character, bool = false) = delete;
  void TabTo(int column);
  int CursorRow() const;
  // Writes a whole number through a digit pattern such as "##" or "##,".
  void PutFormatted(std::string_view pattern, long long number);
  // The prompt, one edited line, one text item; asked again until it holds one.
  std::string PromptInputText(std::string_view prompt);
  // The same with an integer item.
  std::int16_t PromptInputInteger(std::string_view prompt);
  // The prompt, one edited line, returned exactly as typed.
  std::string ReadLine(std::string_view prompt);
  // Blocks for one key, with no echo and the cursor hidden, and gives it
  // whole: its character, or its scan code for a key without one. Ctrl+C
  // writes "*Break*" and stops. The program's one read of a single key.
  Key ReadKey();
  // ReadKey's character, or NUL for a key without one.
  std::uint8_t WaitKey();
  void Beep();
  // Keeps the terminal going while the program works without waiting for
  // a key; a Ctrl+C typed meanwhile writes "*Break*" and stops the work.
  void KeepUp();

  // The fatal report, as RunProgram writes it after catching a FatalError: a
  // line end, then the message with its module name and code location.
  void WriteFatalReport(std::string_view message, std::string_view location);
  // The end of the program after a fatal report or *Break*: "Hit any key to
  // return to system", a short pause, type-ahead discarded, one key.
  void ReturnToSystem();

 private:
  Screen& screen_;
  Terminal& terminal_;
};

}  // namespace verdant
