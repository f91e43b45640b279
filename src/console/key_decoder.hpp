// Turns the bytes a terminal sends for the keyboard into PC keys: characters
// in code page 437, or scan codes for the keys without a character. Typed
// characters are read in the terminal's character set. A pure
// state machine over bytes and timeouts, with bounded state, so it can be
// driven by tests and fuzzers without a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "charset/terminal_charset.hpp"
#include "console/keys.hpp"

namespace verdant {

class KeyDecoder {
 public:
  // How long a started sequence may pause before it counts as finished: long
  // enough for a sequence split by the tty layer, short enough that a lone
  // Escape feels immediate.
  static constexpr std::chrono::milliseconds kEscapeDelay{50};
  // Keys held before the oldest unread ones; more are dropped with a bell, as
  // a full PC keyboard buffer did. Each key takes at least one byte, so a
  // reader that feeds at most this many bytes into an empty queue never hits it.
  static constexpr std::size_t kMaxQueuedKeys = 256;

  explicit KeyDecoder(TerminalCharset charset = TerminalCharset::Utf8) : charset_(charset) {}

  void Feed(std::uint8_t byte);
  void Feed(std::string_view bytes);
  // Time passed with no byte: once a started sequence has waited
  // kEscapeDelay since its last byte, it ends as it stands. The caller owns
  // the clock; the decoder only counts what it is told, so an input that has
  // ended (a command's text) ends its last sequence with Elapse(kEscapeDelay).
  void Elapse(std::chrono::milliseconds quiet);
  // How much longer a started sequence waits for its next byte; none when
  // no sequence is started.
  std::optional<std::chrono::milliseconds> PatienceLeft() const;
  // True while a started sequence waits for more bytes, so that time passing
  // matters.
  bool Waiting() const { return state_ != State::Ground; }

  bool HasKey() const { return !keys_.empty(); }
  std::optional<Key> Next();
  // How many more keys the queue takes: a reader that feeds at most this
  // many bytes loses none.
  std::size_t Room() const { return kMaxQueuedKeys - keys_.size(); }
  // Whether the key is among those queued.
  bool Holds(Key key) const;
  // Takes every queued copy of the key out of the queue, the other keys
  // keeping their order; true if there was one.
  bool TakeOut(Key key);
  // Forgets queued keys and any started sequence (type-ahead thrown away).
  void Clear();
  // Bells owed for input that had no key (a character outside code page 437
  // or the terminal's set, broken UTF-8, a full queue); returns the count and
  // resets it.
  int TakeBells();

 private:
  // A started sequence ends as it stands: its key, or a bell.
  void EndSequence();

  enum class State : std::uint8_t {
    Ground,
    Escape,         // after ESC
    Csi,            // after ESC [
    LinuxFunction,  // after ESC [ [, the Linux console's F1-F5
    Ss3,            // after ESC O
    String,         // inside OSC, DCS, PM or APC, up to BEL or ESC backslash
    StringEscape,   // ESC inside a string
    MouseReport,    // the three raw bytes after ESC [ M
    Utf8,           // inside a multi-byte character
  };

  // What a control sequence carried, kept without storing its bytes.
  struct Sequence {
    static constexpr int kMaxParameters = 4;
    static constexpr int kParameterLimit = 9999;
    static constexpr std::size_t kMaxLength = 64;
    int parameters[kMaxParameters] = {};
    int count = 0;  // parameters begun (a ';' begins one more)
    std::size_t length = 0;
    bool unusual = false;  // private marker, sub-parameter, intermediate or overlong
    std::uint8_t introducer = 0;
  };

  void FeedGround(std::uint8_t byte);
  void FeedEscape(std::uint8_t byte);
  void FeedCsi(std::uint8_t byte);
  void FeedLinuxFunction(std::uint8_t byte);
  void FeedSs3(std::uint8_t byte);
  void FeedString(std::uint8_t byte);
  void FeedStringEscape(std::uint8_t byte);
  void FeedMouseReport();
  void FeedUtf8(std::uint8_t byte);

  void StartSequence(State state, std::uint8_t introducer);
  void StartUtf8(std::uint8_t lead);
  // Takes a parameter or intermediate byte; false if the byte cannot be one.
  bool CollectParameter(std::uint8_t byte);
  // A byte that cannot continue the sequence: the sequence is dropped and the
  // byte read afresh.
  void Abandon(std::uint8_t byte);
  void FinishCsi(std::uint8_t final_byte);
  void FinishSs3(std::uint8_t final_byte);
  void FinishUtf8();
  void EmitCharacter(std::optional<std::uint8_t> byte);
  void Emit(Key key);
  void Reset() { state_ = State::Ground; }

  TerminalCharset charset_;
  State state_ = State::Ground;
  std::chrono::milliseconds quiet_{0};  // since the last byte
  Sequence sequence_;
  char32_t code_point_ = 0;
  int continuation_left_ = 0;
  std::uint8_t continuation_low_ = 0x80;
  std::uint8_t continuation_high_ = 0xBF;
  int mouse_bytes_left_ = 0;
  std::deque<Key> keys_;
  int bells_ = 0;
};

}  // namespace verdant
