// libFuzzer target over the key decoder: arbitrary terminal input bytes,
// with timeouts, reads of the key queue and type-ahead flushes between them
// at the input's choosing. Stops the run when the decoder gives a key that
// no keyboard has, holds more keys than its queue allows, stays inside a
// sequence after a timeout, or loses a plain character or glyph typed while
// it waited for nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "charset/cp437.hpp"
#include "console/key_decoder.hpp"
#include "console/keys.hpp"

namespace verdant {
namespace {

[[noreturn]] void Fail(const char* what, Key key = {}) {
  std::fprintf(stderr, "key decoder: %s (key code %d, extended %d)\n", what, int{key.code},
               int{key.extended});
  std::abort();
}

// Every scan code the decoder may give: the keys of keys.hpp and Alt with a letter.
bool IsKnownScanCode(std::uint8_t code) {
  constexpr std::uint8_t kScanCodes[] = {
      scan::kShiftTab, scan::kHome,      scan::kUp,        scan::kPageUp,   scan::kLeft,
      scan::kRight,    scan::kEnd,       scan::kDown,      scan::kPageDown, scan::kInsert,
      scan::kDelete,   scan::kCtrlLeft,  scan::kCtrlRight, scan::kCtrlEnd,  scan::kCtrlPageDown,
      scan::kCtrlHome, scan::kCtrlPageUp};
  for (const std::uint8_t known : kScanCodes) {
    if (code == known) return true;
  }
  return scan::IsFunctionKey(code) || scan::IsAltLetter(code);
}

void CheckKey(Key key) {
  if (key.extended && !IsKnownScanCode(key.code)) Fail("unknown scan code", key);
  // NUL only ever starts an extended key; it is never a character of its own.
  if (!key.extended && key.code == 0) Fail("NUL as a character key", key);
}

// Takes every queued key, checking each; returns how many there were.
std::size_t Drain(KeyDecoder& decoder) {
  std::size_t count = 0;
  while (const auto key = decoder.Next()) {
    CheckKey(*key);
    ++count;
  }
  if (count > KeyDecoder::kMaxQueuedKeys) Fail("more keys queued than the queue holds");
  if (decoder.HasKey()) Fail("a key left after the queue was emptied");
  return count;
}

// In the ground state with an empty queue, the bytes must give exactly this key.
void ExpectExactly(KeyDecoder& decoder, std::string_view bytes, Key expected) {
  Drain(decoder);
  if (decoder.Waiting()) return;
  decoder.Feed(bytes);
  const auto key = decoder.Next();
  if (!key || *key != expected) Fail("a typed key came out otherwise", key.value_or(Key{}));
  if (decoder.HasKey()) Fail("one typed key gave more than one key");
}

enum class Step : std::uint8_t {
  kBytes,
  kTimeout,
  kDrain,
  kClear,
  kTakeBells,
  kPlainCharacter,
  kGlyph,
  kLoneEscape,
  kMaxValue = kLoneEscape,
};

void RunStep(KeyDecoder& decoder, FuzzedDataProvider& input) {
  constexpr std::size_t kMostBytesAtOnce = 64;
  switch (input.ConsumeEnum<Step>()) {
    case Step::kBytes:
      decoder.Feed(input.ConsumeRandomLengthString(kMostBytesAtOnce));
      break;
    case Step::kTimeout:
      decoder.Elapse(KeyDecoder::kEscapeDelay);
      if (decoder.Waiting()) Fail("still inside a sequence after a timeout");
      break;
    case Step::kDrain:
      Drain(decoder);
      break;
    case Step::kClear:
      decoder.Clear();
      if (decoder.HasKey() || decoder.Waiting()) Fail("keys or a sequence left after Clear");
      break;
    case Step::kTakeBells: {
      const int owed = decoder.TakeBells();
      if (owed < 0 || decoder.TakeBells() != 0) Fail("bells miscounted");
      break;
    }
    case Step::kPlainCharacter: {
      const auto c = input.ConsumeIntegralInRange<std::uint8_t>(' ', '~');
      ExpectExactly(decoder, std::string(1, static_cast<char>(c)), Key::Char(c));
      break;
    }
    case Step::kGlyph: {
      // What the renderer sends for a glyph comes back as that glyph's byte.
      constexpr std::uint8_t kFirstNonAsciiGlyph = 128;
      const auto byte = input.ConsumeIntegralInRange<std::uint8_t>(kFirstNonAsciiGlyph, 255);
      ExpectExactly(decoder, cp437::Utf8(byte), Key::Char(byte));
      break;
    }
    case Step::kLoneEscape:
      Drain(decoder);
      if (decoder.Waiting()) break;
      decoder.Feed(static_cast<std::uint8_t>(keycode::kEscape));
      decoder.Elapse(KeyDecoder::kEscapeDelay);
      if (decoder.Next() != Key::Char(keycode::kEscape)) Fail("a lone Escape was lost");
      break;
  }
}

}  // namespace
}  // namespace verdant

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  verdant::KeyDecoder decoder;
  while (input.remaining_bytes() > 0) verdant::RunStep(decoder, input);
  decoder.Elapse(verdant::KeyDecoder::kEscapeDelay);
  verdant::Drain(decoder);
  return 0;
}
