#include "console/key_decoder.hpp"

#include <algorithm>
#include <utility>

#include "charset/cp437.hpp"

namespace verdant {

namespace {

constexpr std::uint8_t kEscapeByte = 27;
constexpr std::uint8_t kBellByte = 7;
constexpr std::uint8_t kCancelByte = 0x18;
constexpr std::uint8_t kSubstituteByte = 0x1A;
constexpr std::uint8_t kDeleteByte = 127;
constexpr int kMouseReportBytes = 3;  // button, column, row after ESC [ M

// A key as sent plain and with Ctrl; where the PC keyboard has no Ctrl form
// of a key, Ctrl leaves it plain.
struct KeyForms {
  Key plain;
  Key with_ctrl;
};
constexpr KeyForms Plain(std::uint8_t scan_code) {
  return {Key::Scan(scan_code), Key::Scan(scan_code)};
}
constexpr KeyForms WithCtrl(std::uint8_t scan_code, std::uint8_t ctrl_scan_code) {
  return {Key::Scan(scan_code), Key::Scan(ctrl_scan_code)};
}

constexpr KeyForms kHomeForms = WithCtrl(scan::kHome, scan::kCtrlHome);
constexpr KeyForms kEndForms = WithCtrl(scan::kEnd, scan::kCtrlEnd);

// ESC [ number ~ (VT220 style, used by xterm, the Linux console, rxvt, tmux).
struct NumberedKey {
  int number;
  KeyForms forms;
};
constexpr NumberedKey kNumberedKeys[] = {
    {1, kHomeForms},  // Linux console and tmux Home
    {2, Plain(scan::kInsert)},
    {3, Plain(scan::kDelete)},
    {4, kEndForms},  // Linux console and tmux End
    {5, WithCtrl(scan::kPageUp, scan::kCtrlPageUp)},
    {6, WithCtrl(scan::kPageDown, scan::kCtrlPageDown)},
    {7, kHomeForms},  // rxvt Home
    {8, kEndForms},   // rxvt End
    {11, Plain(scan::kF1)},
    {12, Plain(scan::kF1 + 1)},
    {13, Plain(scan::kF1 + 2)},
    {14, Plain(scan::kF1 + 3)},
    {15, Plain(scan::kF1 + 4)},
    {17, Plain(scan::kF1 + 5)},
    {18, Plain(scan::kF1 + 6)},
    {19, Plain(scan::kF1 + 7)},
    {20, Plain(scan::kF1 + 8)},
    {21, Plain(scan::kF10)},
    {23, Plain(scan::kF11)},
    {24, Plain(scan::kF12)},
};

// ESC [ letter and ESC O letter (cursor keys in normal and application mode).
struct LetterKey {
  std::uint8_t letter;
  KeyForms forms;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', Plain(scan::kUp)},
    {'B', Plain(scan::kDown)},
    {'C', WithCtrl(scan::kRight, scan::kCtrlRight)},
    {'D', WithCtrl(scan::kLeft, scan::kCtrlLeft)},
    {'H', kHomeForms},
    {'F', kEndForms},
    {'P', Plain(scan::kF1)},
    {'Q', Plain(scan::kF1 + 1)},
    {'R', Plain(scan::kF1 + 2)},
    {'S', Plain(scan::kF1 + 3)},
    {'Z', Plain(scan::kShiftTab)},
};

template <typename Table, typename Field, typename Value>
const auto* Find(const Table& table, Field field, Value value) {
  const auto found = std::ranges::find(table, value, field);
  return found == std::end(table) ? nullptr : &*found;
}

// xterm's modifier parameter is 1 plus a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
bool ModifierHasCtrl(int modifier) { return modifier > 1 && ((modifier - 1) & 4) != 0; }

// The final byte of a sequence with the quirks of single terminals folded into
// xterm's form: the final it stands for, and whether it implies Ctrl.
struct FoldedFinal {
  std::uint8_t final_byte;
  std::optional<bool> ctrl;  // empty: the modifier parameter decides
};
FoldedFinal FoldCsiFinal(std::uint8_t final_byte) {
  switch (final_byte) {
    case '^':  // rxvt: Ctrl on a numbered key
    case '@':  // rxvt: Ctrl+Shift on a numbered key
      return {'~', true};
    case '$':  // rxvt: Shift on a numbered key
      return {'~', false};
    case 'a':  // rxvt: Shift with a cursor key
    case 'b':
    case 'c':
    case 'd':
      return {static_cast<std::uint8_t>(final_byte - 'a' + 'A'), false};
    default:
      return {final_byte, std::nullopt};
  }
}
FoldedFinal FoldSs3Final(std::uint8_t final_byte) {
  if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt: Ctrl with a cursor key
    return {static_cast<std::uint8_t>(final_byte - 'a' + 'A'), true};
  }
  return {final_byte, std::nullopt};
}

bool IsLetter(std::uint8_t byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}
bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsParameterByte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediateByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
// Introducers of OSC, DCS, PM and APC, strings that run to a terminator. (SOS,
// ESC X, is left out: that is Alt+Shift+X, and no terminal sends SOS as input.)
bool IsStringIntroducer(std::uint8_t byte) {
  return byte == ']' || byte == 'P' || byte == '^' || byte == '_';
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  for (const char byte : bytes) Feed(static_cast<std::uint8_t>(byte));
}

void KeyDecoder::Feed(std::uint8_t byte) {
  quiet_ = std::chrono::milliseconds::zero();
  switch (state_) {
    case State::Ground:
      return FeedGround(byte);
    case State::Escape:
      return FeedEscape(byte);
    case State::Csi:
      return FeedCsi(byte);
    case State::LinuxFunction:
      return FeedLinuxFunction(byte);
    case State::Ss3:
      return FeedSs3(byte);
    case State::String:
      return FeedString(byte);
    case State::StringEscape:
      return FeedStringEscape(byte);
    case State::MouseReport:
      return FeedMouseReport();
    case State::Utf8:
      return FeedUtf8(byte);
  }
}

void KeyDecoder::EndSequence() {
  const bool nothing_followed = sequence_.length == 0;
  switch (state_) {
    case State::Escape:
      Emit(Key::Char(keycode::kEscape));
      break;
    case State::Ss3:  // ESC O alone is Alt+Shift+O
      if (nothing_followed) Emit(Key::Scan(scan::AltLetter('O')));
      break;
    case State::String:  // ESC P alone is Alt+Shift+P
      if (nothing_followed && sequence_.introducer == 'P') Emit(Key::Scan(scan::AltLetter('P')));
      break;
    case State::Utf8:
      ++bells_;
      break;
    default:
      break;
  }
  Reset();
}

void KeyDecoder::Elapse(std::chrono::milliseconds quiet) {
  quiet_ += quiet;
  if (Waiting() && quiet_ >= kEscapeDelay) EndSequence();
}

std::optional<std::chrono::milliseconds> KeyDecoder::PatienceLeft() const {
  if (!Waiting()) return std::nullopt;
  return std::max(kEscapeDelay - quiet_, std::chrono::milliseconds::zero());
}

std::optional<Key> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyDecoder::Holds(Key key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

bool KeyDecoder::TakeOut(Key key) {
  const auto kept = std::remove(keys_.begin(), keys_.end(), key);
  const bool found = kept != keys_.end();
  keys_.erase(kept, keys_.end());
  return found;
}

void KeyDecoder::Clear() {
  keys_.clear();
  Reset();
}

int KeyDecoder::TakeBells() { return std::exchange(bells_, 0); }

void KeyDecoder::Emit(Key key) {
  if (keys_.size() >= kMaxQueuedKeys) {
    ++bells_;
    return;
  }
  keys_.push_back(key);
}

void KeyDecoder::FeedGround(std::uint8_t byte) {
  if (byte == kEscapeByte) {
    state_ = State::Escape;
  } else if (byte == '\r' || byte == '\n') {
    Emit(Key::Char(keycode::kEnter));
  } else if (byte == kDeleteByte || byte == '\b') {
    Emit(Key::Char(keycode::kBackspace));
  } else if (byte == 0) {
    // Ctrl+Space or Ctrl+@: NUL is how an extended key begins, never a key itself.
  } else if (byte < 0x80) {
    Emit(Key::Char(byte));
  } else if (charset_ != TerminalCharset::Utf8) {
    EmitCharacter(TypedHighByte(charset_, byte));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    StartUtf8(byte);
  } else {
    ++bells_;  // a stray continuation byte or a byte that never starts UTF-8
  }
}

void KeyDecoder::FeedEscape(std::uint8_t byte) {
  if (byte == '[') {
    StartSequence(State::Csi, byte);
  } else if (byte == 'O') {
    StartSequence(State::Ss3, byte);
  } else if (IsStringIntroducer(byte)) {
    StartSequence(State::String, byte);
  } else if (IsLetter(byte)) {
    Emit(Key::Scan(scan::AltLetter(static_cast<char>(byte))));
    Reset();
  } else {
    // Escape pressed, then another key: both count (ESC ESC starts afresh).
    Emit(Key::Char(keycode::kEscape));
    Reset();
    FeedGround(byte);
  }
}

void KeyDecoder::StartSequence(State state, std::uint8_t introducer) {
  state_ = state;
  sequence_ = Sequence{};
  sequence_.introducer = introducer;
}

bool KeyDecoder::CollectParameter(std::uint8_t byte) {
  Sequence& s = sequence_;
  if (++s.length > Sequence::kMaxLength) s.unusual = true;
  if (byte >= '0' && byte <= '9') {
    if (s.count == 0) s.count = 1;
    if (s.count <= Sequence::kMaxParameters) {
      int& value = s.parameters[s.count - 1];
      value = std::min(value * 10 + (byte - '0'), Sequence::kParameterLimit);
    }
  } else if (byte == ';') {
    if (s.count == 0) s.count = 1;
    if (s.count <= Sequence::kMaxParameters) ++s.count;
  } else if (IsParameterByte(byte) || IsIntermediateByte(byte)) {
    s.unusual = true;  // private markers, sub-parameters, intermediates: never a key
  } else {
    return false;
  }
  if (s.count > Sequence::kMaxParameters) s.unusual = true;
  return true;
}

void KeyDecoder::Abandon(std::uint8_t byte) {
  Reset();
  FeedGround(byte);
}

void KeyDecoder::FeedCsi(std::uint8_t byte) {
  const Sequence& s = sequence_;
  if (byte == '[' && s.length == 0) {
    state_ = State::LinuxFunction;
  } else if (byte == 'M' && s.length == 0) {
    state_ = State::MouseReport;
    mouse_bytes_left_ = kMouseReportBytes;
  } else if (byte == '$' && s.count > 0 && !s.unusual) {
    FinishCsi(byte);  // rxvt ends Shift forms with '$', otherwise an intermediate
  } else if (IsFinalByte(byte)) {
    FinishCsi(byte);
  } else if (!CollectParameter(byte)) {
    Abandon(byte);
  }
}

void KeyDecoder::FeedLinuxFunction(std::uint8_t byte) {
  if (byte >= 'A' && byte <= 'E') {
    Reset();
    Emit(Key::Scan(static_cast<std::uint8_t>(scan::kF1 + (byte - 'A'))));
  } else if (byte >= 0x20 && byte < kDeleteByte) {
    Reset();  // some other printable byte: the sequence is unknown, so dropped
  } else {
    Abandon(byte);
  }
}

void KeyDecoder::FeedSs3(std::uint8_t byte) {
  if (IsFinalByte(byte)) {
    FinishSs3(byte);
  } else if (!CollectParameter(byte)) {
    Abandon(byte);
  }
}

void KeyDecoder::FinishCsi(std::uint8_t final_byte) {
  Reset();
  const Sequence& s = sequence_;
  if (s.unusual) return;
  const FoldedFinal folded = FoldCsiFinal(final_byte);
  const bool ctrl = folded.ctrl.value_or(s.count >= 2 && ModifierHasCtrl(s.parameters[1]));
  const KeyForms* forms = nullptr;
  if (folded.final_byte == '~') {
    if (s.count == 0) return;
    const NumberedKey* key = Find(kNumberedKeys, &NumberedKey::number, s.parameters[0]);
    if (key != nullptr) forms = &key->forms;
  } else {
    // A key puts nothing or 1 before its modifier; other numbers are reports
    // such as a cursor position (ESC [ 12 ; 40 R), not keys.
    if (s.count > 0 && s.parameters[0] > 1) return;
    const LetterKey* key = Find(kLetterKeys, &LetterKey::letter, folded.final_byte);
    if (key != nullptr) forms = &key->forms;
  }
  if (forms != nullptr) Emit(ctrl ? forms->with_ctrl : forms->plain);
}

void KeyDecoder::FinishSs3(std::uint8_t final_byte) {
  Reset();
  const Sequence& s = sequence_;
  if (s.unusual) return;
  const FoldedFinal folded = FoldSs3Final(final_byte);
  // Older xterms put the modifier alone after ESC O, as in ESC O 5 D.
  const int modifier = s.count >= 2 ? s.parameters[1] : (s.count == 1 ? s.parameters[0] : 1);
  const bool ctrl = folded.ctrl.value_or(ModifierHasCtrl(modifier));
  const LetterKey* key = Find(kLetterKeys, &LetterKey::letter, folded.final_byte);
  if (key != nullptr) Emit(ctrl ? key->forms.with_ctrl : key->forms.plain);
}

void KeyDecoder::FeedString(std::uint8_t byte) {
  if (sequence_.length < Sequence::kMaxLength) ++sequence_.length;
  if (byte == kBellByte || byte == kCancelByte || byte == kSubstituteByte) {
    Reset();
  } else if (byte == kEscapeByte) {
    state_ = State::StringEscape;
  }
}

void KeyDecoder::FeedStringEscape(std::uint8_t byte) {
  if (byte == '\\') {
    Reset();  // the string terminator ESC backslash
  } else {
    // The string was cut short; this ESC begins a sequence of its own.
    state_ = State::Escape;
    FeedEscape(byte);
  }
}

void KeyDecoder::FeedMouseReport() {
  if (--mouse_bytes_left_ == 0) Reset();
}

void KeyDecoder::StartUtf8(std::uint8_t lead) {
  state_ = State::Utf8;
  continuation_low_ = 0x80;
  continuation_high_ = 0xBF;
  // The bounds on the first continuation byte rule out overlong forms,
  // surrogates and code points above U+10FFFF.
  if (lead <= 0xDF) {
    continuation_left_ = 1;
    code_point_ = lead & 0x1F;
  } else if (lead <= 0xEF) {
    continuation_left_ = 2;
    code_point_ = lead & 0x0F;
    if (lead == 0xE0) continuation_low_ = 0xA0;
    if (lead == 0xED) continuation_high_ = 0x9F;
  } else {
    continuation_left_ = 3;
    code_point_ = lead & 0x07;
    if (lead == 0xF0) continuation_low_ = 0x90;
    if (lead == 0xF4) continuation_high_ = 0x8F;
  }
}

void KeyDecoder::FeedUtf8(std::uint8_t byte) {
  if (byte < continuation_low_ || byte > continuation_high_) {
    ++bells_;
    Abandon(byte);
    return;
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3F);
  continuation_low_ = 0x80;
  continuation_high_ = 0xBF;
  if (--continuation_left_ == 0) FinishUtf8();
}

void KeyDecoder::FinishUtf8() {
  Reset();
  EmitCharacter(cp437::FromUnicode(code_point_));
}

void KeyDecoder::EmitCharacter(std::optional<std::uint8_t> byte) {
  if (byte) {
    Emit(Key::Char(*byte));
  } else {
    ++bells_;
  }
}

}  // namespace verdant
